// The block walk of the body filter, written once for every variant: each variant's file
// includes it inside its own namespace, after its block code (loadBlock, storeBlock,
// ruleBytes, spaceBytes, keepFrom, withoutLowestTwo, indexOfLowest, copyStopText), so that
// it is compiled for that variant's processor.
//
// The bytes between those that need the rules form runs, copied unchanged: each block is
// stored at the output as it is, and after each byte that stops a run the rest of the block
// is stored again behind what that byte wrote. The column is kept as the index from which
// a space breaks the line, so that a run of plain bytes needs no counting.
//
// ruleBytes may mark more bytes than those that need the rules, where that is cheaper to
// find, but never a space: any byte's stop form writes it as the rules do, and the walk
// takes a breaking space and a rule byte apart by their indices alone.
//
// No include guard and no includes: the file is included once in each variant's file,
// inside its namespace, after "body/variants/block.h" and the variant's block code. It
// defines the variant's filterSpan; everything else stays private to the file.

namespace {

// Input taken per claim on the output buffer: whole blocks.
constexpr std::size_t kPieceSize = 4096;
static_assert(kPieceSize % kBlockSize == 0);
// Room claimed for a piece: the most a byte can write, and a block more, since texts and
// blocks are copied whole past their end.
constexpr std::size_t roomFor(std::size_t size) {
  return size * kMostOutputPerByte + 2 * kBlockSize;
}
static_assert(roomFor(kPieceSize) <= TextOutput::kCapacity);
// A byte that needs no rules, to fill a block after the end of the input.
constexpr unsigned char kFiller = 'x';

// After a line end, a byte that takes the rules as it would within a line (apart from the
// paragraph start that a blank line brings). Every byte from the space on is one, and those
// below it are a mask from the byte classes: one test and no load.
constexpr std::uint32_t buildOrdinaryBelowSpace() {
  std::uint32_t mask = 0;
  for (unsigned c = 0; c < ' '; ++c)
    if (kByteClasses<false>.goesOnAfterLineEnd[c]) mask |= std::uint32_t{1} << c;
  return mask;
}
constexpr bool goesOnFromTheSpace() {
  for (int c = ' '; c < 256; ++c)
    if (!kByteClasses<false>.goesOnAfterLineEnd[c]) return false;
  return true;
}
static_assert(goesOnFromTheSpace());
QUILIX_BLOCK_INLINE bool isOrdinaryAfterLineEnd(unsigned char c) {
  constexpr std::uint32_t kOrdinaryBelowSpace = buildOrdinaryBelowSpace();
  return c >= ' ' || (kOrdinaryBelowSpace >> c & 1) != 0;
}

// Where the walk is within a piece of input.
struct Walk {
  const unsigned char* data;
  std::size_t size;
  // The output of the byte at index i begins at origin + i. An address, not a pointer: where
  // the output has shrunk, origin lies before the buffer.
  std::uintptr_t origin;
  std::int64_t breakAt;  // from this index on, a space breaks the line
  // The rules' state, in memory, since the walk needs it only where the rules take over; its
  // column is kept in breakAt meanwhile.
  FilterState& state;
  const FilterMode& mode;
  const ParagraphMark& paragraphMark;

  char* outputOf(std::size_t i) const { return reinterpret_cast<char*>(origin + i); }
  // Moves the output of the bytes from here on by `size` bytes.
  void shiftOutput(std::int64_t size) { origin += static_cast<std::uintptr_t>(size); }
  std::int64_t columnBefore(std::size_t i) const {
    return kWrapColumn - (breakAt - static_cast<std::int64_t>(i));
  }
  void setColumnBefore(std::size_t i, std::int64_t column) {
    breakAt = static_cast<std::int64_t>(i) + kWrapColumn - column;
  }
  // Counts the indices from the byte at `n` on.
  void moveOn(std::size_t n) {
    data += n;
    size -= n;
    origin += n;
    breakAt -= static_cast<std::int64_t>(n);
  }
};

// The block of input from the byte at `i`, stored at its output: the run of plain bytes
// from there is then written, whatever stop ends it.
QUILIX_BLOCK_INLINE void storeInputFrom(const Walk& w, std::size_t i) {
  storeBlock(w.outputOf(i), loadBlock(w.data + i));
}

// The bytes from `at` up to `until`, and on while the history ends in a line end, by the
// rules themselves.
QUILIX_BLOCK_INLINE std::size_t takeByRules(Walk& w, std::size_t at, std::size_t until) {
  FilterState state{w.state.lineEnds, w.columnBefore(at)};
  OutputCursor cursor(w.outputOf(at));
  const std::size_t next = applyRulesFrom(state, w.mode, w.data, at, until, w.size, cursor);
  w.origin = reinterpret_cast<std::uintptr_t>(cursor.at()) - next;
  w.state.lineEnds = state.lineEnds;
  w.setColumnBefore(next, state.column);
  return next;
}

// A space past the wrapping column: the line breaks after it.
QUILIX_BLOCK_INLINE std::size_t breakLine(Walk& w, std::size_t at) {
  std::memcpy(w.outputOf(at + 1), kLineBreakForm.text, sizeof kLineBreakForm.text);
  w.shiftOutput(static_cast<std::int64_t>(kLineBreakForm.size));
  w.setColumnBefore(at + 1, kLineBreakForm.column);
  return at + 1;
}

// A blank line, from `at` to the byte at `next` that opens the paragraph after it.
QUILIX_BLOCK_INLINE std::size_t takeParagraphMark(Walk& w, std::size_t at, std::size_t next) {
  const ParagraphMark& mark = w.paragraphMark;
  std::memcpy(w.outputOf(at), mark.text.bytes, sizeof mark.text.bytes);
  const std::int64_t column = mark.setsColumn ? mark.columns : w.columnBefore(at) + mark.columns;
  w.shiftOutput(static_cast<std::int64_t>(mark.text.size) - static_cast<std::int64_t>(next - at));
  w.setColumnBefore(next, column);
  return next;
}

// Whether the paragraph goes on at `next`, after a line end: an ordinary byte of this piece.
QUILIX_BLOCK_INLINE bool goesOnAfterLineEnd(const Walk& w, std::size_t next) {
  return isOrdinaryAfterLineEnd(w.data[next]) && next < w.size;
}

// A line end from `at` up to `next`, where the paragraph goes on: one space.
QUILIX_BLOCK_INLINE std::size_t takeLineEndAsSpace(Walk& w, std::size_t at, std::size_t next) {
  *w.outputOf(at) = kLineEndForm.text;
  const auto consumed = static_cast<std::int64_t>(next - at);
  w.shiftOutput(1 - consumed);
  w.breakAt += consumed - kLineEndForm.columns;
  return next;
}

// Whether the two bytes at `p` are CR LF, from one load.
QUILIX_BLOCK_INLINE bool isLineEndPair(const unsigned char* p) {
  std::uint16_t pair;
  std::uint16_t lineEnd;
  std::memcpy(&pair, p, sizeof pair);
  std::memcpy(&lineEnd, "\r\n", sizeof lineEnd);
  return pair == lineEnd;
}

// A line end within a line, from `at` to its LF at `lineFeed` (after a CR, or the same):
// a space when an ordinary byte follows, a paragraph mark when a line end of the same kind
// and an ordinary byte do; anything rarer, such as mixed line ends, goes by the rules.
QUILIX_BLOCK_INLINE std::size_t takeLineEnd(Walk& w, std::size_t at, std::size_t lineFeed) {
  const std::size_t next = lineFeed + 1;
  if (goesOnAfterLineEnd(w, next)) return takeLineEndAsSpace(w, at, next);
  const bool repeated = lineFeed == at ? w.data[next] == '\n' : isLineEndPair(w.data + next);
  const std::size_t after = next + (next - at);
  if (repeated && after < w.size && isOrdinaryAfterLineEnd(w.data[after]))
    return takeParagraphMark(w, at, after);
  return takeByRules(w, at, lineFeed + 1);
}

// A byte that needs the rules but for a line end, by its stop form. Returns the index after
// it.
QUILIX_BLOCK_INLINE std::size_t takeStopByte(Walk& w, std::size_t at, const StopForm& form) {
  copyStopText(w.outputOf(at), form);
  w.shiftOutput(form.outputShift);
  w.breakAt += form.breakShift;
  return at + 1;
}

// What is left of the block at the walk's index 0 to take: its rule bytes and its spaces
// from where the walk is, and of those spaces the ones that break the line.
struct BlockScan {
  BlockMask ruleBits;
  BlockMask spaces;
  BlockMask breaking;
};

// The one place where the walk goes on after a stop that reached up to `next`, within the
// scanned block or just past it: the rest of the input from there is stored behind what the
// stop wrote, the rule bytes left are `ruleBits`, and the spaces that break the line are
// those of the block from `breakOffset` on. Each way of taking a stop gives both as cheaply
// as it knows them: a breaking space needs neither ruleBitsFrom nor breakOffsetAfter, and a
// byte that takes only itself no ruleBitsFrom, which saves about 2 % of the instructions on
// prose.
QUILIX_BLOCK_INLINE void resumeAt(Walk& w, BlockScan& scan, std::size_t next, BlockMask ruleBits,
                                  std::int64_t breakOffset) {
  storeInputFrom(w, next);
  scan.ruleBits = ruleBits;
  scan.breaking = keepFrom(scan.spaces, breakOffset);
}

// The offset in the scanned block from which spaces break the line once the bytes before
// `next` are taken: from the wrapping column on, but none before `next`, since the column
// may have moved back before the bytes just taken. The later of the two is a conditional
// move, not a branch: which one it is changes as each line fills, so that in prose a branch
// on it is often mispredicted.
QUILIX_BLOCK_INLINE std::int64_t breakOffsetAfter(const Walk& w, std::size_t next) {
  return std::max(w.breakAt, static_cast<std::int64_t>(next));
}

// The rule bytes of the scanned block from `next` on.
QUILIX_BLOCK_INLINE BlockMask ruleBitsFrom(const BlockScan& scan, std::size_t next) {
  return keepFrom(scan.ruleBits, static_cast<std::int64_t>(next));
}

// The rule bytes and spaces of the block at `data`, all of them left; no space breaks the
// line yet.
template <bool kNoEntities>
QUILIX_BLOCK_INLINE BlockScan scanBlock(const unsigned char* data) {
  const Block block = loadBlock(data);
  return BlockScan{ruleBytes<kNoEntities>(block), spaceBytes(block), 0};
}

// The blocks of a piece, from the byte at `next`; where that is not a block's start, the
// input from it is stored at its output. The walk counts its indices from the start of the
// block it is in, so that a stop's index is its bit's. Returns where the piece ends, by the
// walk's last count: at its size, or at an end of text.
template <bool kNoEntities>
QUILIX_BLOCK_INLINE std::size_t walkBlocks(Walk& w, std::size_t next) {
  // The stop tables' address, held in a register through the loop: the empty statement hides
  // that it is a constant. With AVX-512 the walk runs 1.5 to 2.1 % fewer instructions on
  // prose so; with AVX2 2.6 % fewer on text of entity bytes or random bytes, and up to 1.5 %
  // more on prose. Its effect on speed goes with where the compiler lays the loop out.
  const StopTables<kNoEntities>* tables = &kStopTables<kNoEntities>;
  __asm__("" : "+r"(tables));
  // How far the next block starts from this one, and where in it the walk goes on.
  std::size_t advance = next / kBlockSize * kBlockSize;
  next %= kBlockSize;
  // The block that the walk goes on to is scanned before the stops of the block before it,
  // so that its masks are ready when the walk leaves that block on a mispredicted branch,
  // instead of waiting for its load and compares then: 12 to 25 % faster on prose in
  // memory with AVX-512 and AVX2, up to 6 % with SSE2 (the portable code from 4 % slower to
  // 2 % faster), for 2 to 6 % more instructions. Every block of a piece but the last is
  // followed by another, and the last by the block more that can be read.
  BlockScan ahead = scanBlock<kNoEntities>(w.data + advance);
  while (advance < w.size) {
    w.moveOn(advance);
    const unsigned char* data = w.data;
    BlockScan scan = ahead;
    ahead = scanBlock<kNoEntities>(data + kBlockSize);
    if (next == 0) {
      // Loaded again, from the nearest cache: held in registers through the stops, the
      // block cost SSE2 4 % more instructions and AVX2 some speed.
      storeInputFrom(w, 0);
      scan.breaking = keepFrom(scan.spaces, std::max<std::int64_t>(w.breakAt, 0));
    } else {
      // The last stop reached into this block, and stored the input from `next` on: the
      // bytes before it are taken.
      scan.ruleBits = ruleBitsFrom(scan, next);
      scan.breaking = keepFrom(scan.spaces, breakOffsetAfter(w, next));
    }
    advance = kBlockSize;
    for (;;) {
      // The next rule byte is found from the rule bytes alone, not from the column, so that
      // the processor can go on to it while the column is still being worked out; whether a
      // breaking space comes first is a branch, which it predicts.
      const std::size_t space = indexOfLowest(scan.breaking);
      const std::size_t at = indexOfLowest(scan.ruleBits);
      if (space < at) {
        // The line breaks after the space: the rule bytes are as they were, and the next
        // breaking space is past the wrapping column, a constant offset from the space.
        next = breakLine(w, space);
        resumeAt(w, scan, next, scan.ruleBits,
                 static_cast<std::int64_t>(next) + (kWrapColumn - kLineBreakForm.column));
        continue;
      }
      // The test is on the mask, not on `at`, so that where the next block starts does not
      // wait for the scan of this one.
      if (scan.ruleBits == 0) {
        next = 0;
        break;
      }
      // As a full-width index into the tables, read once.
      const std::size_t stopByte = data[at];
      // A line end takes its CR LF, or more by the rules; the end of text ends the walk; any
      // other rule byte takes only itself. The commonest line end first: CR LF within a
      // paragraph, which reaches at most a byte into the next block.
      if (isLineEndPair(data + at) && goesOnAfterLineEnd(w, at + 2)) {
        next = takeLineEndAsSpace(w, at, at + 2);
        // The CR and its LF are the two lowest rule bytes left (the LF may be in the next
        // block).
        resumeAt(w, scan, next, withoutLowestTwo(scan.ruleBits, static_cast<std::int64_t>(next)),
                 breakOffsetAfter(w, next));
        continue;
      }
      if (tables->goesOnAfterLineEnd[stopByte]) {
        // The stop is the lowest rule byte left: one instruction clears it.
        next = takeStopByte(w, at, tables->forms[stopByte]);
        resumeAt(w, scan, next, scan.ruleBits & (scan.ruleBits - 1), breakOffsetAfter(w, next));
        continue;
      }
      if (isLineEndPair(data + at)) {
        // A CR LF cut by the end of the piece reaches the rules, which stop at the end.
        next = takeLineEnd(w, at, at + 1);
      } else if (stopByte == '\n') {
        next = takeLineEnd(w, at, at);
      } else if (stopByte == kEndOfText) {
        return at;
      } else {
        // Any other byte, such as a CR before anything but LF, takes only itself.
        next = takeStopByte(w, at, tables->forms[stopByte]);
      }
      if (next >= kBlockSize) {
        // The walk goes on in the block that holds the byte at `next`, the input from there
        // stored.
        storeInputFrom(w, next);
        advance = next / kBlockSize * kBlockSize;
        next %= kBlockSize;
        if (advance != kBlockSize) ahead = scanBlock<kNoEntities>(data + advance);
        break;
      }
      resumeAt(w, scan, next, ruleBitsFrom(scan, next), breakOffsetAfter(w, next));
    }
  }
  return w.size;
}

// Filters `size` bytes after which a block more can be read: either `size` is a whole
// number of blocks, or the bytes after it up to the end of its last block are filler.
// False when the text ends within them.
template <bool kNoEntities, std::size_t kMark>
bool filterPiece(FilterState& state, const FilterMode& mode, TextOutput& output,
                 const unsigned char* data, std::size_t size) {
  OutputCursor cursor = output.claim(roomFor(size));
  Walk w{data,
         size,
         reinterpret_cast<std::uintptr_t>(cursor.at()),
         0,
         state,
         mode,
         kParagraphMarks[kMark]};
  w.setColumnBefore(0, state.column);
  // Right after a line end every byte may take the rules; the walk goes on where they stop.
  std::size_t next = 0;
  if (state.lineEnds != 0) {
    next = takeByRules(w, 0, 0);
    storeInputFrom(w, next);
  }
  const std::size_t end = walkBlocks<kNoEntities>(w, next);
  // The rules left their count of line ends in `state` itself.
  state.column = w.columnBefore(end);
  cursor.advance(static_cast<std::size_t>(w.outputOf(end) - cursor.at()));
  output.release(cursor);
  return end == w.size;
}

template <bool kNoEntities, std::size_t kMark>
bool filterSpanAs(FilterState& state, const FilterMode& mode, TextOutput& output,
                  const unsigned char* data, std::size_t size) {
  // Pieces of whole blocks after which a block can still be read.
  while (size >= 2 * kBlockSize) {
    const std::size_t piece = std::min((size - kBlockSize) / kBlockSize * kBlockSize, kPieceSize);
    if (!filterPiece<kNoEntities, kMark>(state, mode, output, data, piece)) return false;
    data += piece;
    size -= piece;
  }
  // The last bytes go through a copy, with filler after them and room to read past it.
  if (size == 0) return true;
  unsigned char tail[3 * kBlockSize];
  std::memset(tail, kFiller, sizeof tail);
  std::memcpy(tail, data, size);
  return filterPiece<kNoEntities, kMark>(state, mode, output, tail, size);
}

// The walk is compiled for each of the four paragraph marks, so that the mark's text and
// column are constants within it.
static_assert(std::size(kParagraphMarks) == 4);
template <bool kNoEntities>
bool filterSpanWithMarkOf(FilterState& state, const FilterMode& mode, TextOutput& output,
                          const unsigned char* data, std::size_t size) {
  switch (paragraphMarkIndex(mode)) {
    case 0:
      return filterSpanAs<kNoEntities, 0>(state, mode, output, data, size);
    case 1:
      return filterSpanAs<kNoEntities, 1>(state, mode, output, data, size);
    case 2:
      return filterSpanAs<kNoEntities, 2>(state, mode, output, data, size);
    default:
      return filterSpanAs<kNoEntities, 3>(state, mode, output, data, size);
  }
}

}  // namespace

bool filterSpan(FilterState& state, const FilterMode& mode, TextOutput& output,
                const unsigned char* data, std::size_t size) {
  if (mode.noEntities) return filterSpanWithMarkOf<true>(state, mode, output, data, size);
  return filterSpanWithMarkOf<false>(state, mode, output, data, size);
}

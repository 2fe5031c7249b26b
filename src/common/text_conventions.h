// The DOS text conventions that the reader of the input and the writer of the document
// share: the line end that every LF becomes, and the byte that ends the text.
#pragma once

namespace quilix {

// The line end that every LF of the document becomes.
inline constexpr char kLineEnd[] = {'\r', '\n'};

// The DOS end of text: the first 0x1A ends the text, and nothing from it on is taken.
inline constexpr unsigned char kEndOfText = 0x1A;

}  // namespace quilix

<!SGML "ISO 8879:1986"
--
    SGML declaration for HTML 3.2 documents written by Quilix.

    The document character set is ISO 646 IRV for 0-127 and the right half
    of ISO 8859-1 (Latin-1) for 160-255: a byte 0xA0-0xFF in a document, and
    a character reference &#160; to &#255;, is the Latin-1 character of that
    code. C0 controls other than TAB, LF and CR, DEL and 128-159 are not
    characters of the document, so a byte of that kind in the output is an
    error. Capacities and quantities are raised to the usual HTML limits.
--

CHARSET
    BASESET "ISO 646IRV:1991//CHARSET
             International Reference Version (IRV)//ESC 2/8 4/2"
    DESCSET   0   9 UNUSED
              9   2 9
             11   2 UNUSED
             13   1 13
             14  18 UNUSED
             32  95 32
            127   1 UNUSED
    BASESET "ISO Registration Number 100//CHARSET
             ECMA-94 Right Part of Latin Alphabet Nr. 1//ESC 2/13 4/1"
    DESCSET 128  32 UNUSED
            160  96 32

CAPACITY SGMLREF
    TOTALCAP 150000
    GRPCAP   150000
    ENTCAP   150000

SCOPE DOCUMENT

SYNTAX
    SHUNCHAR CONTROLS 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16
             17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 127
    BASESET "ISO 646IRV:1991//CHARSET
             International Reference Version (IRV)//ESC 2/8 4/2"
    DESCSET 0 128 0
    FUNCTION
        RE      13
        RS      10
        SPACE   32
        TAB SEPCHAR 9
    NAMING
        LCNMSTRT ""
        UCNMSTRT ""
        LCNMCHAR ".-"
        UCNMCHAR ".-"
        NAMECASE GENERAL YES
                 ENTITY  NO
    DELIM GENERAL  SGMLREF
          SHORTREF SGMLREF
    NAMES SGMLREF
    QUANTITY SGMLREF
        ATTSPLEN 65536
        LITLEN   65536
        NAMELEN  65536
        PILEN    65536
        TAGLVL   100
        TAGLEN   65536
        GRPGTCNT 150
        GRPCNT   64

FEATURES
    MINIMIZE
        DATATAG  NO
        OMITTAG  YES
        RANK     NO
        SHORTTAG YES
    LINK
        SIMPLE   NO
        IMPLICIT NO
        EXPLICIT NO
    OTHER
        CONCUR   NO
        SUBDOC   NO
        FORMAL   YES

APPINFO NONE
>

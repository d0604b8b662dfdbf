# Doxygen reads comments that start with ///, and the headers use //: this
# filter lets the API reference be made from the headers as they stand. A
# file's opening comment documents the file, a comment on lines of its own the
# declaration below it, and a comment after a declaration that declaration.
# Section rules (lines of dashes) are emptied.
1s|^// |/// \\file\n/// |
s|^ *// *-\{5,\} *$||
s|^\( *\)// |\1/// |
s|^\( *\)//$|\1///|
s|\([;,{]\) *// |\1 ///< |

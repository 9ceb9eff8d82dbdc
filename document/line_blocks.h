// A large page is held in blocks of lines: the engine lays out again only
// the block that an edit touches, where one block of a whole text would cost
// it a second or more for every typed character, and the view has it skip
// the blocks out of sight altogether. The blocks are the page's
// own: every body the program reads goes through UnblockBody first, so the
// rest of the program sees text and "<br>" as before.
#pragma once

#include <string>
#include <string_view>

namespace quillem {

// Body with each run of 16 lines (ended by "<br>") in a
// <div data-quillem-lines> of its own. Only for bodies of 32,768 code units
// or more that hold no tag but "<br>" and the check's marks (other mark-up
// may span lines, and cutting it would change it); others, and bodies that
// would make one block, come back as they are.
std::u16string BlockBody(std::u16string_view Body);

// Body without its blocks, as the engine writes them back: each block's tags
// go, and a block whose lines do not end in "<br>" (an edit took it away)
// gets one where the block ended, as does text that an edit left between two
// blocks where the next one starts, since the page shows a new line there.
// Everything else is copied as it is.
std::u16string UnblockBody(std::u16string_view Body);

}  // namespace quillem

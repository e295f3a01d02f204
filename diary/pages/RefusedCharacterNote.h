#pragma once

#include <string>
#include <string_view>

// The status-bar note for a character that code page 932 cannot hold, refused where it was
// typed or pasted (a page or the search box); the character and the note are UTF-8.
std::string RefusedCharacterNote(std::string_view character);

#pragma once

#include <string>
#include <string_view>

// Merging a page by lines when its file changed while it was shown: another device wrote it,
// or a sync tool left a conflict copy beside it. Lines are compared by their text alone, so a
// line whose line end differs (CR LF against LF) is the same line. Every line of the result
// keeps the bytes and the line end it had where it was taken from; a line that had no line end
// (the last of its file) gets one when a line comes after it.
//
// No line is ever dropped that either side has: a line goes only when one side deleted it and
// the other left it as it was.
struct PageMergeResult {
    std::string bytes;
    // Both sides changed the same place: both versions are in `bytes`, theirs first.
    bool bothChanged = false;
};

// Three-way merge: `base` as the page was loaded, `mine` as the user made it, `theirs` as the
// file is now. Changes of different lines (adjacent ones too) are taken from both sides; where
// both changed the same lines differently, theirs come first, then mine.
PageMergeResult MergePageLines(std::string_view base, std::string_view mine, std::string_view theirs);

// Two-way merge of a conflict copy into its page (there is no base): the lines of `copy` that
// `page` lacks are added in their order, each after the line it followed in the copy. Nothing
// of `page` goes. bothChanged says that something was added.
PageMergeResult MergeConflictCopy(std::string_view page, std::string_view copy);

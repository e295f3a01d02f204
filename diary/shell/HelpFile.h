#pragma once

#include <string>
#include <string_view>
#include <vector>

// The diary's help: the pages of VIDEVUVA.HLP and the contents tree of VIDEVUVA.CNT, both
// UTF-8 text (docs/help-files.md describes the two formats).
//
// VIDEVUVA.HLP: the line "VIDEVUVA HELP 1", then topics. A topic starts with a line
// "@topic ID TITLE"; the lines up to the next topic are its body, HTML of the kind a rich
// text view shows (h2, h3, p, ul, ol, li, table, b, code, a). A link <a href="ID"> names
// another topic; no other kind of link is allowed, nor anything that loads a file (src,
// background). The topic "contents" must exist: it is the
// page the help opens at.
//
// VIDEVUVA.CNT: the line "VIDEVUVA CONTENTS 1", then one entry a line: "LEVEL ID TITLE", with
// LEVEL 1 to 3 (at most one deeper than the line before) and ID a topic of the help, or "-"
// for a heading without a page of its own. Empty lines and lines starting with '#' are skipped.
struct HelpTopic {
    std::string id;
    std::string title;
    std::string body;
};

struct HelpContentsEntry {
    int level = 1;
    std::string topic;  // empty for a heading
    std::string title;
};

class HelpFile {
public:
    static constexpr const char* kHelpName = "VIDEVUVA.HLP";
    static constexpr const char* kContentsName = "VIDEVUVA.CNT";
    static constexpr const char* kContentsTopic = "contents";

    // Reads both texts; false with *error naming the file, the line and the fault, and the
    // help left empty. A link to a topic that does not exist is such a fault.
    bool Load(std::string_view help, std::string_view contents, std::string* error);

    const std::vector<HelpTopic>& Topics() const { return m_topics; }
    const std::vector<HelpContentsEntry>& Contents() const { return m_contents; }
    // The topic with that id, or null.
    const HelpTopic* Find(std::string_view id) const;
    // The whole page of a topic as HTML: its title as the heading over its body. Empty for an
    // unknown id.
    std::string PageHtml(std::string_view id) const;
    // Topics that neither the contents nor a link from a reachable page lead to, starting at
    // the "contents" topic.
    std::vector<std::string> UnreachableTopics() const;

    // The targets of the links (href attributes) of an HTML body, in order.
    static std::vector<std::string> Links(std::string_view body);
    // The values of every attribute `name` (ASCII, any case) in the tags of an HTML body, read
    // as an HTML parser reads them: white space (Unicode spaces too) around the '=', quoted or
    // bare values, character references decoded.
    static std::vector<std::string> AttributeValues(std::string_view body, std::string_view name);
    static bool IsTopicId(std::string_view id);

private:
    bool LoadHelp(std::string_view text, std::string* error);
    bool LoadContents(std::string_view text, std::string* error);

    std::vector<HelpTopic> m_topics;
    std::vector<HelpContentsEntry> m_contents;
};

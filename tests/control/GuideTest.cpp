// The guide's table of the layer record: every field it lists, with the
// default it gives, is the default-constructed record's. A new field of the
// record is one more line of kFields (and one more row of the guide).
#include "QuillaneLayer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

namespace {

// How the guide writes a value.
std::string Number(int v)
{
    return std::to_string(v);
}

std::string Flag(bool v)
{
    return v ? "true" : "false";
}

// An empty string reads as the bare word empty, without quotes. Other text is put in double
// quotes, so the guide's cell has to carry the quotes too.
std::string Text(const CString& s)
{
    if (s.IsEmpty())
        return "empty";
    std::ostringstream out;
    out << '"' << static_cast<LPCTSTR>(s) << '"';
    return out.str();
}

std::string Colour(COLORREF c)
{
    std::ostringstream out;
    // The channel macros yield bytes, which a stream would print as characters. Widened to int
    // they print as numbers, so pure red reads RGB(255, 0, 0).
    out << "RGB(" << int{GetRValue(c)} << ", " << int{GetGValue(c)} << ", " << int{GetBValue(c)} << ")";
    return out.str();
}

std::string Point(const POINT& p)
{
    std::ostringstream out;
    out << "(" << p.x << ", " << p.y << ")";
    return out.str();
}

// Only whether a GDI handle is attached counts; the handle's value differs from run to run and
// could not stand in a guide.
std::string Object(const CGdiObject& o)
{
    return o.GetSafeHandle() ? "an object" : "none";
}

// The name is the key looked up in the guide, so it must match the text between the row's
// backticks exactly. The function formats that field of whichever record it is given.
struct Field
{
    const char* name;
    std::function<std::string(const CQuillaneLayer&)> shown;
};

const Field kFields[] = {
    {"m_nID", [](const CQuillaneLayer& l) { return Number(l.m_nID); }},
    {"m_nZOrder", [](const CQuillaneLayer& l) { return Number(l.m_nZOrder); }},
    {"m_strToolTip", [](const CQuillaneLayer& l) { return Text(l.m_strToolTip); }},
    {"m_bVisible", [](const CQuillaneLayer& l) { return Flag(l.m_bVisible); }},
    {"m_bHasRegion", [](const CQuillaneLayer& l) { return Flag(l.m_bHasRegion); }},
    {"m_bMovable", [](const CQuillaneLayer& l) { return Flag(l.m_bMovable); }},
    {"m_bDragging", [](const CQuillaneLayer& l) { return Flag(l.m_bDragging); }},
    {"m_bDragOnTop", [](const CQuillaneLayer& l) { return Flag(l.m_bDragOnTop); }},
    {"m_ptDragLast", [](const CQuillaneLayer& l) { return Point(l.m_ptDragLast); }},
    {"m_bTransparent", [](const CQuillaneLayer& l) { return Flag(l.m_bTransparent); }},
    {"m_crTransparent", [](const CQuillaneLayer& l) { return Colour(l.m_crTransparent); }},
    {"m_ptTransparent", [](const CQuillaneLayer& l) { return Point(l.m_ptTransparent); }},
    {"m_ptPosition", [](const CQuillaneLayer& l) { return Point(l.m_ptPosition); }},
    {"m_bOutlineDrag", [](const CQuillaneLayer& l) { return Flag(l.m_bOutlineDrag); }},
    {"m_bOutlineDragging", [](const CQuillaneLayer& l) { return Flag(l.m_bOutlineDragging); }},
    {"m_crOutline", [](const CQuillaneLayer& l) { return Colour(l.m_crOutline); }},
    {"m_bPerPixelAlpha", [](const CQuillaneLayer& l) { return Flag(l.m_bPerPixelAlpha); }},
    {"m_nOpacity", [](const CQuillaneLayer& l) { return Number(l.m_nOpacity); }},
    {"m_bitmap", [](const CQuillaneLayer& l) { return Object(l.m_bitmap); }},
    {"m_rgn", [](const CQuillaneLayer& l) { return Object(l.m_rgn); }},
};

// The rows of the guide's table of the layer record: field, default. A row
// reads "| `m_name` | default | meaning |".
std::map<std::string, std::string> GuideDefaults()
{
    std::ifstream in(std::string(QUILLANE_SOURCE_DIR) + "/docs/guide.md");
    // An ASSERT cannot be used in a function that returns a value. After a failed open the loop
    // reads nothing, the map stays empty and each field is then reported as having no row.
    EXPECT_TRUE(in) << "cannot read docs/guide.md";
    std::map<std::string, std::string> defaults;
    bool inSection = false;
    for (std::string line; std::getline(in, line);) {
        // Each second-level heading decides afresh, so the next one after the wanted section ends
        // it. A "### " heading does not match the prefix and leaves the state alone.
        if (line.rfind("## ", 0) == 0)
            inSection = line == "## The layer record";
        if (!inSection || line.rfind("| `m_", 0) != 0)
            continue;
        // Offset 3 is just past "| `". In "| `m_nID` | 0 | text |" the name ends at 8, the value's
        // bar is at 10 and the value ends at 13, which gives "m_nID" and "0".
        const std::size_t nameEnd = line.find('`', 3);
        const std::size_t valueStart = line.find("| ", nameEnd);
        const std::size_t valueEnd = line.find(" |", valueStart + 2);
        // All three positions are tested before any is used for cutting, because a failed search
        // makes the offsets computed from it meaningless.
        if (nameEnd == std::string::npos || valueStart == std::string::npos || valueEnd == std::string::npos)
            continue;
        // If a field is listed twice, the later row replaces the earlier one.
        defaults[line.substr(3, nameEnd - 3)] = line.substr(valueStart + 2, valueEnd - valueStart - 2);
    }
    return defaults;
}

TEST(Guide, TheLayerRecordsDefaultsAreTheCodes)
{
    const CQuillaneLayer layer;
    std::map<std::string, std::string> guide = GuideDefaults();
    for (const Field& f : kFields) {
        SCOPED_TRACE(f.name);
        const auto it = guide.find(f.name);
        if (it == guide.end()) {
            ADD_FAILURE() << "the guide's table has no row for " << f.name;
            continue;
        }
        // EXPECT lets the loop go on after a mismatch, so one run reports all the fields that
        // differ.
        EXPECT_EQ(it->second, f.shown(layer));
        // Matched rows are removed, so that what is left after the loop is exactly the rows no
        // entry of kFields asked for. The value has to be compared before this, as erasing
        // invalidates the iterator.
        guide.erase(it);
    }
    for (const auto& [name, value] : guide)
        ADD_FAILURE() << "the guide lists " << name << " (default " << value << "), which kFields does not know";
}

} // namespace

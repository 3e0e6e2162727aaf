#pragma once
#include <QString>

#include <vector>

// Where everything of a certificate stands, one table per style, shared by
// the printed certificate and the editor's on-screen page. Positions are
// pixels of the continuous-paper report; on A4 (and on screen) every left is
// the style's shift smaller.
namespace certificate {

struct Item
{
    enum class Kind {
        Fixed,      // a fixed text
        Header,     // a practice line, copied from the editor's label
        Title,      // the certificate's title, centred in its width
        Field,      // a text copied from the editor's edit
        Line,       // a writing line under a field
        Underline,  // the rule under the practice name, as wide as the name
        Logo,
    };
    Kind kind = Kind::Fixed;
    QString name;        // the report element
    QString source;      // the editor's control (headers, fields, logo, underline)
    double left = 0, top = 0;
    double width = 0;    // lines, title and logo; a field runs to its line's end
    double height = 0;   // text height in pixels; the logo's height
    QString text;        // fixed texts and the title
    bool small = false;  // an English subtitle
    bool personName = false;   // a field holding the patient's name: it wraps, never cut
    QString screenText;  // the editor's wording where it differs from the print
};

// Style 1: the visit certificate; style 2: the fitness certificate.
const std::vector<Item> &items(int style);
double a4Shift(int style);   // 39 and 37
double bandHeight(int style);

} // namespace certificate

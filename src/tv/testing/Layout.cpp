/*
 * Measures the texts a window shows against the cells they are given and collects a line for each
 * misfit. LayoutFaults makes a fresh Checker per call; Faults checks the title, then walks the
 * window's children and picks the checks by the type of the view. Widths and row counts go through
 * Fits, which appends to faults_. Hot letters met on the way gather in hotLetters_, so a clash
 * between two views is reported at the later one.
 */
#include "tv/testing/Layout.h"

#include "tv/Button.h"
#include "tv/Cluster.h"
#include "tv/Label.h"
#include "tv/ListViewer.h"
#include "tv/StaticText.h"
#include "tv/Text.h"

#include <algorithm>
#include <map>

namespace tv::testing {

namespace {

std::string Quoted(std::string_view text) {
    std::string shown = "\"";
    // A carriage return is spelled out and the \x03 mark dropped, so neither reaches the printed
    // fault as a raw control character.
    for (const char c : text) {
        if (c == '\r') {
            shown += "\\r";
        } else if (c != '\x03') {
            shown += c;
        }
    }
    return shown + "\"";
}

class Checker {
public:
    explicit Checker(Window& window) : window_(window) {}

    std::vector<std::string> Faults() {
        const std::string title = " " + window_.Title() + " ";
        // An empty title is passed over, as the two blanks added around it would otherwise count
        // as 2 cells.
        if (!window_.Title().empty()) {
            Fits("title " + Quoted(window_.Title()), TextWidth(title),
                 Frame::TitleRoom(window_.Size().x));
        }
        // Direct children alone are visited, with no descent into a child's own views. The first
        // cast that succeeds decides the checks, so the order of the branches matters for a view
        // that is of two of these types.
        for (View* view : window_.Children()) {
            if (const auto* label = dynamic_cast<const Label*>(view)) {
                CheckLabel(*label);
            } else if (const auto* button = dynamic_cast<const Button*>(view)) {
                // The face is the button but for its shadow's column.
                Fits("button " + Quoted(button->Title()), HotTextWidth(button->Title()),
                     button->Size().x - 1);
                HotLetterOf(button->Title());
            } else if (const auto* cluster = dynamic_cast<const Cluster*>(view)) {
                for (int i = 0; i < cluster->ItemCount(); ++i) {
                    Fits("item " + Quoted(cluster->Item(i)), cluster->TextEnd(i),
                         cluster->Size().x);
                    HotLetterOf(cluster->Item(i));
                }
            } else if (const auto* text = dynamic_cast<const StaticText*>(view)) {
                CheckStaticText(*text);
            } else if (auto* list = dynamic_cast<ListViewer*>(view)) {
                CheckList(*list);
            }
        }
        // The move empties the member instead of copying it, and hotLetters_ stays filled, so a
        // Checker serves for one call.
        return std::move(faults_);
    }

private:
    void Fits(const std::string& what, int needed, int room) {
        if (needed > room) {
            faults_.push_back(what + " needs " + std::to_string(needed) + " cells, has " +
                              std::to_string(room));
        }
    }

    void HotLetterOf(const std::string& text) {
        const char32_t letter = HotLetter(text);
        if (letter == 0) {
            return;
        }
        // emplace leaves an existing entry alone, so the first text keeps the letter: if three
        // texts share one, the second and the third are both reported against the first.
        const auto [at, added] = hotLetters_.emplace(letter, text);
        if (!added) {
            faults_.push_back("hot letter " + EncodeUtf8(std::u32string(1, letter)) + " of " +
                              Quoted(text) + " is that of " + Quoted(at->second) + " too");
        }
    }

    void CheckLabel(const Label& label) {
        const std::string& text = label.Text();
        // A label writes a blank, then its text.
        Fits("label " + Quoted(text), 1 + HotTextWidth(text), label.Size().x);
        HotLetterOf(text);
        // Index 0 is the label's left edge, so the text's first character stands at index 1, as on
        // the screen.
        const std::u32string cells = U" " + DecodeUtf8(StripTildes(text));
        const Rect bounds = label.Bounds();
        for (const View* other : window_.Children()) {
            if (other == &label || !other->HasOption(Option::Selectable)) {
                continue;
            }
            // The control, with the blank it needs either side.
            const Rect near = other->Bounds();
            // Bounds are half-open, and the control is widened by a column on both sides. One that
            // starts right at the label's end still counts, because the label's last cell must
            // then be blank.
            if (near.a.y >= bounds.b.y || near.b.y <= bounds.a.y || near.a.x - 1 >= bounds.b.x ||
                near.b.x + 1 <= bounds.a.x) {
                continue;
            }
            // Screen columns become indexes into cells. For a label over columns 2 to 21 and a
            // control over 10 to 13, from is 9 - 2 = 7 and to is 15 - 2 = 13, so cells 7 to 12
            // must be blank.
            const int from = std::max(near.a.x - 1, bounds.a.x) - bounds.a.x;
            const int to = std::min(near.b.x + 1, bounds.b.x) - bounds.a.x;
            for (int x = from; x < to && x < static_cast<int>(cells.size()); ++x) {
                if (cells[static_cast<std::size_t>(x)] != U' ') {
                    faults_.push_back("label " + Quoted(text) +
                                      " runs under the control at column " +
                                      std::to_string(near.a.x) + " or touches it");
                    break;
                }
            }
        }
    }

    void CheckStaticText(const StaticText& view) {
        const int width = view.Size().x;
        const auto lines = StaticText::Layout(view.Text(), width);
        Fits("static text " + Quoted(view.Text()) + " (rows)", static_cast<int>(lines.size()),
             view.Size().y);
        // A word wider than the view would be cut in two.
        std::u32string word;
        // The blank added at the end closes the last word, which would otherwise go unmeasured.
        // Separators in a row give empty words, which need 0 cells.
        for (const char32_t c : DecodeUtf8(view.Text()) + U' ') {
            if (c == U' ' || c == U'\r' || c == U'\n' || c == U'\x03') {
                Fits("word " + Quoted(EncodeUtf8(word)) + " of " + Quoted(view.Text()),
                     static_cast<int>(word.size()), width);
                word.clear();
            } else {
                word += c;
            }
        }
    }

    void CheckList(ListViewer& list) {
        // Any item may come to stand in any column.
        int room = list.TextRoom(0);
        for (int column = 1; column < list.Columns(); ++column) {
            room = std::min(room, list.TextRoom(column));
        }
        for (int i = 0; i < list.Range(); ++i) {
            const std::string text = list.GetText(i, room);
            Fits("list item " + Quoted(text), TextWidth(text), room);
        }
    }

    Window& window_;
    std::vector<std::string> faults_;
    std::map<char32_t, std::string> hotLetters_;
};

} // namespace

std::vector<std::string> LayoutFaults(Window& window) {
    return Checker(window).Faults();
}

} // namespace tv::testing

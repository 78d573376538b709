#include "tv/help/HelpViewer.h"

#include "tv/Keys.h"

#include <array>

namespace tv {

HelpViewer::HelpViewer(const Rect& bounds, const HelpFile& file, HelpHistory& history,
                       ScrollBar* scrollBar)
    : View(bounds), navigator_(file, history, bounds.Width(), bounds.Height()),
      scrollBar_(scrollBar) {
    SetOption(Option::Selectable, true);
}

void HelpViewer::ShowTopic(std::uint16_t topic) {
    navigator_.Show(topic);
    Changed();
}

void HelpViewer::Changed() {
    if (scrollBar_ != nullptr) {
        scrollBar_->SetParams(navigator_.Top(), 0, navigator_.MaxTop(), std::max(1, Size().y - 1),
                              1);
    }
    DrawView();
}

void HelpViewer::ChangeBounds(const Rect& bounds) {
    View::ChangeBounds(bounds);
    navigator_.Resize(bounds.Width(), bounds.Height());
    Changed();
}

std::span<const std::uint8_t> HelpViewer::GetPalette() const {
    static constexpr std::array<std::uint8_t, 3> kPalette{6, 7, 8};
    return kPalette;
}

void HelpViewer::Draw() {
    const std::uint8_t text = GetColor(1);
    const std::uint8_t reference = GetColor(2);
    const std::uint8_t selected = GetColor(3);
    const HelpLayout& layout = navigator_.Layout();
    const int top = navigator_.Top();
    FillRect(Extent(), U' ', text);
    for (int row = 0; row < Size().y; ++row) {
        const int line = top + row;
        if (line >= static_cast<int>(layout.lines.size())) {
            break;
        }
        const std::u32string& glyphs = layout.lines[static_cast<std::size_t>(line)];
        for (std::size_t column = 0; column < glyphs.size(); ++column) {
            WriteChar(static_cast<int>(column), row, glyphs[column], text);
        }
    }
    for (std::size_t r = 0; r < layout.refs.size(); ++r) {
        const std::uint8_t attr =
            static_cast<int>(r) == navigator_.Selected() ? selected : reference;
        for (const HelpSpan& span : layout.refs[r].spans) {
            const int row = span.line - top;
            if (row < 0 || row >= Size().y) {
                continue;
            }
            const std::u32string& glyphs = layout.lines[static_cast<std::size_t>(span.line)];
            for (int k = 0; k < span.length; ++k) {
                WriteChar(span.column + k, row, glyphs[static_cast<std::size_t>(span.column + k)],
                          attr);
            }
        }
    }
}

void HelpViewer::StepTopic(int delta) {
    navigator_.Step(delta);
    Changed();
}

void HelpViewer::HandleEvent(Event& event) {
    View::HandleEvent(event);
    const int page = std::max(1, Size().y - 1);
    switch (event.what) {
    case EventKind::KeyDown: {
        switch (event.keyCode) {
        case kbTab:
            navigator_.SelectNext();
            break;
        case kbShiftTab:
            navigator_.SelectPrevious();
            break;
        case kbEnter:
            navigator_.Follow();
            break;
        case kbAltF1:
            navigator_.Back();
            break;
        case kbGrayMinus:
            StepTopic(-1);
            ClearEvent(event);
            return;
        case kbGrayPlus:
            StepTopic(+1);
            ClearEvent(event);
            return;
        case kbUp:
            navigator_.Scroll(-1);
            break;
        case kbDown:
            navigator_.Scroll(1);
            break;
        case kbPgUp:
            navigator_.Scroll(-page);
            break;
        case kbPgDn:
            navigator_.Scroll(page);
            break;
        case kbHome:
        case kbCtrlPgUp:
            navigator_.ScrollTo(0);
            break;
        case kbEnd:
        case kbCtrlPgDn:
            navigator_.ScrollTo(navigator_.MaxTop());
            break;
        default:
            return;
        }
        Changed();
        ClearEvent(event);
        return;
    }
    case EventKind::MouseDown: {
        const Point local = MakeLocal(event.where);
        if (navigator_.SelectAt(local.x, local.y) && event.doubleClick) {
            navigator_.Follow();
        }
        Changed();
        ClearEvent(event);
        return;
    }
    case EventKind::Command:
        if (backCommand_ != 0 && event.command == backCommand_) {
            navigator_.Back();
            Changed();
            ClearEvent(event);
        }
        return;
    case EventKind::Broadcast:
        if (event.command == cmScrollBarChanged && scrollBar_ != nullptr &&
            event.infoPtr == scrollBar_ && scrollBar_->Value() != navigator_.Top()) {
            navigator_.ScrollTo(scrollBar_->Value());
            DrawView();
        }
        return;
    default:
        return;
    }
}

HelpWindow::HelpWindow(const Rect& bounds, std::string title, const HelpFile& file,
                       HelpHistory& history, std::uint16_t topic, const ViewerFactory& makeViewer)
    : Window(bounds, std::move(title)) {
    scrollBar_ = Insert(std::make_unique<ScrollBar>(ScrollBarBounds(Extent())));
    const Rect inside = ViewerBounds(Extent());
    std::unique_ptr<HelpViewer> viewer =
        makeViewer ? makeViewer(inside, file, history, scrollBar_)
                   : std::make_unique<HelpViewer>(inside, file, history, scrollBar_);
    viewer_ = Insert(std::move(viewer));
    viewer_->ShowTopic(topic);
    viewer_->Select();
}

void HelpWindow::ChildrenResized(Point oldSize) {
    Window::ChildrenResized(oldSize);
    scrollBar_->ChangeBounds(ScrollBarBounds(Extent()));
    viewer_->ChangeBounds(ViewerBounds(Extent()));
}

void HelpWindow::HandleEvent(Event& event) {
    if (event.IsKey(kbEsc)) {
        ClearEvent(event);
        Close();
        return;
    }
    Window::HandleEvent(event);
}

std::span<const std::uint8_t> HelpWindow::GetPalette() const {
    static constexpr std::array<std::uint8_t, 8> kPalette{128, 129, 130, 131, 132, 133, 134, 135};
    return kPalette;
}

} // namespace tv

// The keyboard of a control dimmed while it had it. The toolkit moves the focus off a control that dims,
// to the next one or nowhere; a button dimmed while its own command runs would leave the keyboard on its
// neighbour (Space after a Receive pressing Send). So the control is noted, and once it is bright again
// it has the keyboard back, unless the user (a click, Tab) or the program (SetActiveCtrl) moved it since.
#include "platform/ui/layer.h"

#include <QApplication>
#include <QFocusEvent>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace ui {
namespace {

struct Held {
    QPointer<QWidget> control; // what had the keyboard as it dimmed
    QPointer<QWidget> window;
};
std::vector<Held> held; // one a window at most
int dimming = 0;        // the toolkit's own moves of the focus off a control that dims are no user's

auto HeldIn(const QWidget* window) {
    std::erase_if(held, [](const Held& h) { return h.control.isNull() || h.window.isNull(); });
    return std::ranges::find(held, window, &Held::window);
}

bool HasWindowFocus(const QWidget& w) {
    const QWidget* focus = w.window()->focusWidget();
    return focus != nullptr && (focus == &w || w.isAncestorOf(focus));
}

class UserMoves : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::FocusIn || dimming > 0 || !o->isWidgetType()) return false;
        switch (static_cast<QFocusEvent*>(e)->reason()) {
        case Qt::MouseFocusReason:
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
            ReleaseFocus(static_cast<QWidget*>(o)->window());
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

bool TakesFocus(const QWidget& w) {
    return w.isVisible() && w.isEnabled() && w.focusPolicy() != Qt::NoFocus;
}

void SetDimmedKeepingFocus(QWidget& w, bool dimmed) {
    if (dimmed == !w.isEnabled()) return;
    QWidget* window = w.window();
    if (dimmed) {
        // Only the control the user left the keyboard on: one it was parked on meanwhile is none.
        QWidget* focus = window->focusWidget();
        if (HasWindowFocus(w) && HeldIn(window) == held.end()) held.push_back({focus, window});
        ++dimming;
        w.setEnabled(false);
        --dimming;
        return;
    }
    w.setEnabled(true);
    const auto h = HeldIn(window);
    if (h == held.end() || !h->control->isEnabled()) return;
    QWidget* control = h->control;
    held.erase(h);
    // In a window under a popup this is where the keyboard goes as the window is active again. Bright on a
    // page that is hidden now, the control waits for nothing more.
    if (TakesFocus(*control)) control->setFocus(Qt::OtherFocusReason);
}

void ReleaseFocus(const QWidget* window) {
    const auto h = HeldIn(window);
    if (h != held.end()) held.erase(h);
}

QWidget* HeldFocus(const QWidget* window) {
    const auto h = HeldIn(window);
    return h != held.end() ? h->control.data() : nullptr;
}

void InstallFocusKeeping(QApplication& app) {
    app.installEventFilter(new UserMoves(&app));
}

} // namespace ui

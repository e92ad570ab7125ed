#pragma once

#include <QWidget>

// Small widget tests the capture screen's steps share.
namespace cadace {

// A control's own Enabled flag, whatever its parents: the steps test and set the flags of groups and
// controls one by one, as the screen's design describes them.
inline bool own(const QWidget* widget) {
    return !widget->testAttribute(Qt::WA_ForceDisabled);
}

// True for `group` itself and everything inside it.
inline bool within(const QWidget* widget, const QWidget* group) {
    return widget && (widget == group || group->isAncestorOf(widget));
}

} // namespace cadace

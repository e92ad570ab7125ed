#pragma once

#include <QEvent>
#include <QObject>

#include <functional>

// Hands the events of one object to a function, which returns true to stop an event there. Lives as long as
// the watched object.
class EventWatcher : public QObject {
public:
    EventWatcher(QObject* target, std::function<bool(QEvent*)> handler)
        : QObject(target), m_target(target), m_handler(std::move(handler)) {
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        return watched == m_target && m_handler(event);
    }

private:
    QObject* m_target;
    std::function<bool(QEvent*)> m_handler;
};

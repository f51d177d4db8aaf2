#pragma once

#include <functional>

#include <QObject>

// What every component of a form is: a Qt object owned by its form, so that nothing is freed by
// hand.
using TObject = QObject;

class QWidget;
// What a form is made for: a form has no owner but the application.
using TComponent = QWidget;

// A handler of a component's event; it is given the component that raised the event.
using TNotifyEvent = std::function<void(TObject* sender)>;

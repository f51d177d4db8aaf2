#pragma once

#include <functional>
#include <vector>

// What every component of a form is: owned by the component it was made for, which frees it with
// itself, so that nothing is freed by hand.
class TObject {
public:
    explicit TObject(TObject* owner = nullptr);
    virtual ~TObject();
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;

    TObject* Owner() const { return owner_; }

private:
    TObject* owner_;
    std::vector<TObject*> owned_;  // each one leaves the list as it is destroyed
};

// What a form is made for: the application's forms have none.
using TComponent = TObject;

// A handler of a component's event; it is given the component that raised the event.
using TNotifyEvent = std::function<void(TObject* sender)>;

#pragma once

#include "core/framework/visual/element_link.hpp"

namespace Vinesnap::GameMain {

// A typed link to an element of a screen: it reads none once the element is destroyed, so a
// field that points into a view never outlives the view (views are replaced whole on rebuilds).
template <class T> class ElementRef {
public:
    ElementRef() = default;
    ElementRef(T* element) : link_(element) {}
    ElementRef& operator=(T* element) {
        link_ = element;
        return *this;
    }

    T* get() const { return static_cast<T*>(link_.get()); }
    operator T*() const { return get(); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return link_.get() != nullptr; }

private:
    Framework::Visual::ElementLink link_;
};

} // namespace Vinesnap::GameMain

// The typed services the library's areas offer one another: each is a small interface declared
// in model/services/, below every caller, installed by the install function of the area that
// provides it and found here by its type. A service not installed is null, and its caller answers as it does
// for a function not available yet. The registry knows no area: it holds each service by type.
#pragma once

#include <map>
#include <memory>
#include <typeindex>
#include <utility>

namespace document {

class Services {
public:
    // The service of interface I, or null while none is installed.
    template <class I>
    I* get() const {
        auto it = slots_.find(std::type_index(typeid(I)));
        return it == slots_.end() ? nullptr : static_cast<I*>(it->second.get());
    }
    // Installs the service of interface I (null removes it) and returns the one it replaces.
    template <class I>
    std::shared_ptr<I> set(std::shared_ptr<I> service) {
        std::shared_ptr<void>& slot = slots_[std::type_index(typeid(I))];
        std::shared_ptr<I> previous = std::static_pointer_cast<I>(std::exchange(slot, std::move(service)));
        if (!slot) slots_.erase(std::type_index(typeid(I)));
        return previous;
    }
    // Removes every service, as in a library where no area is installed.
    void clear() { slots_.clear(); }

private:
    std::map<std::type_index, std::shared_ptr<void>> slots_;
};

// The services in use. Defined in the header, so that any layer from the model up reaches the
// registry without a link dependency on another library.
inline Services& services() {
    static Services registry;
    return registry;
}

// Installs a service for a scope and puts back the one it replaced when it ends (tests).
template <class I>
class ScopedService {
public:
    explicit ScopedService(std::shared_ptr<I> service) : previous_(services().set<I>(std::move(service))) {}
    ~ScopedService() { services().set<I>(std::move(previous_)); }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

private:
    std::shared_ptr<I> previous_;
};

}  // namespace document

#pragma once
// A list of listeners that a widget calls when something happens to it, as scene builders
// and scripts bind handlers to buttons, sliders and fields.
#include <functional>
#include <utility>
#include <vector>

namespace kv {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener: std::function cannot be compared.
    int AddListener(Listener listener)
    {
        listeners_.push_back({nextId_, std::move(listener)});
        return nextId_++;
    }
    void RemoveListener(int id)
    {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    // Calls the listeners present when the call began; a listener may change the list
    // (a handler often rebinds or clears the widget it was called from).
    void Invoke(Args... args) const
    {
        std::vector<Entry> calling = listeners_;
        for (const Entry& e : calling)
            if (e.call) e.call(args...);
    }

private:
    struct Entry {
        int id;
        Listener call;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

}  // namespace kv

#pragma once

namespace kv {

// Environment lighting that follows the sky at run time.
class DynamicGI {
public:
    // Takes the ambient colours from the current sky; call after changing the sky.
    static void UpdateEnvironment();
};

}  // namespace kv

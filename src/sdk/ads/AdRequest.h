#pragma once
// What a load asks the provider for. The house provider needs no targeting, so a request
// carries nothing yet; the builder keeps call sites shaped like a real advert SDK.
namespace kv::sdk::ads {

class AdRequest {
public:
    class Builder {
    public:
        AdRequest Build() const { return AdRequest{}; }
    };
};

}  // namespace kv::sdk::ads

#pragma once
// What the loading screen asks of the advert service, which sits above the game state:
// show the banner on menu screens, hide it for a race.
class Banner_ads {
public:
    virtual void Show_banner() = 0;
    virtual void Hide_banner() = 0;

protected:
    ~Banner_ads() = default;
};

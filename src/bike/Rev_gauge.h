#pragma once
// What the bike's sounds ask of the race's rev gauge: the revs it shows, which the engine
// note follows.
class Rev_gauge {
public:
    virtual float Shown_rpm() const = 0;

protected:
    ~Rev_gauge() = default;
};

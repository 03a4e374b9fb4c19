#pragma once
// Dynamic resolution, as mobile games do it: the 3D scene is drawn at a lower internal
// resolution while frames take longer than the frame rate allows, and back at full
// resolution once they are comfortably quick. The 2D overlay always stays sharp.
//
// Fewer pixels only help while the pixels are what a frame waits for. When the lowest scale
// turns out no quicker than the full one (the frame waits on setting up its triangles, say),
// the full scale comes back and stays until frames grow clearly slower than they were and
// than the lowest scale was: with a software GL a scaled scene costs a pass of its own, and
// every walk down the scales is a second of slower frames.

namespace kv {

class DynamicResolution {
public:
    static constexpr float Lowest = 0.5f;  // below this the road's lines break up
    static constexpr float Step = 0.05f;

    // Takes the time the last frame kept the machine busy and the time a frame may take;
    // returns the scale for the next frame. A fixed scale (above 0) overrides it.
    float update(double busyMs, double budgetMs, float fixedScale = 0);
    float scale() const { return scale_; }

private:
    double smoothedMs_ = -1;
    float scale_ = 1;
    int settle_ = 0;      // frames to wait after a change before judging again
    double fullMs_ = -1;  // the frame time at full scale when it last stepped down from there
    double heldMs_ = -1;  // while held at full scale: the frame time that made it come back
    double lowestMs_ = -1;  // and the frame time at the lowest scale then
};

}  // namespace kv

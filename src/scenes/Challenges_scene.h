#pragma once

// The challenges screen: one challenge card at a time with its check marks and claim.
void Build_challenges_scene();

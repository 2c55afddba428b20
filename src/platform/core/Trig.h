#pragma once
// Trigonometry that gives the same bits on every platform the game runs on. The C libraries'
// float functions differ in the last bit on a small share of angles (and glibc picks another code
// path on processors with fused multiply-add), which is enough to make a replayed match end
// elsewhere. These work in double precision with plain IEEE operations only (add, multiply,
// divide, square root, floor), whose results are the same everywhere, then round once to float.
// Finite arguments only.

namespace td::Trig {

float Sin(float radians);
float Cos(float radians);
// The angle of (x, y) in (-pi, pi]; 0 for (0, 0).
float Atan2(float y, float x);
// The angle in [0, pi] whose cosine is `cosine`, clamped to [-1, 1] first.
float Acos(float cosine);

}  // namespace td::Trig

#pragma once
// Rotation helpers shared by the actions, the objects' smoothing and the network state:
// quaternions (x, y, z, w) to and from rotation matrices, their interpolation, and
// angle and random-number helpers.

#include "platform/engine/vmath.h"

// The unit quaternion of a rotation matrix (trace method; from the largest diagonal
// element when the trace is below 0), normalised.
VisQuaternion_cl QuaternionFromMatrix(const VisMatrix3x3_cl& rotation);
// The rotation matrix of a unit quaternion.
VisMatrix3x3_cl QuaternionToMatrix(const VisQuaternion_cl& q);
// Spherical interpolation from a (t = 0) to b (t = 1) the shorter way round; nearly
// equal rotations (|dot| >= 0.9999) are blended linearly.
VisQuaternion_cl QuaternionSlerp(const VisQuaternion_cl& a, const VisQuaternion_cl& b, float t);
// Scales q to length 1; a quaternion of length 0 is left as it is.
void QuaternionNormalize(VisQuaternion_cl& q);
// Scales each column of the matrix to length 1 (zero columns stay zero).
void NormalizeMatrix(VisMatrix3x3_cl& rotation);

// The absolute difference of two angles in radians, folded into 0..pi.
float AbsAngleDifference(float a, float b);
// os::rand() / 32767: a number from 0 to 1 out of the program's one random sequence.
float GetRandomFraction();

// Poses of the procedural animals. Angle signs in model space: a positive turn about x
// swings a leg's foot backwards, tips the neck and head down and lifts the tail (which
// points backwards); a positive turn about z rolls the back towards -x.
#include "platform/render/ModelPose.h"

#include <cctype>
#include <string>

namespace platform {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

void SetBone(PoseAngles& p, int bone, Vector3 euler) {
  if (bone >= 0 && bone < ModelLibrary::kMaxBones) p.bone[bone] = euler;
}
void AddBone(PoseAngles& p, int bone, Vector3 euler) {
  if (bone >= 0 && bone < ModelLibrary::kMaxBones) p.bone[bone] += euler;
}

// Legs swinging in diagonal pairs (front left with back right), as a trot.
void Stride(PoseAngles& p, const AnimalRig& rig, float time, float hz, float amplitude, float bob) {
  float phase = 2.0f * Mathf::PI * hz * time;
  float s = std::sin(phase);
  SetBone(p, rig.legs[0], {amplitude * s, 0, 0});
  SetBone(p, rig.legs[3], {amplitude * s, 0, 0});
  SetBone(p, rig.legs[1], {-amplitude * s, 0, 0});
  SetBone(p, rig.legs[2], {-amplitude * s, 0, 0});
  p.rootOffset.y += std::fabs(std::cos(phase)) * bob * rig.hipHeight;
  AddBone(p, rig.head, {-3.0f * std::cos(2 * phase), 0, 0});
}

// A bone's pose about its pivot: the turn, moved so that the pivot stays in place
// (Translate(pivot) * Rotate * Translate(-pivot), without the two products).
Matrix4 AboutPivot(Vector3 pivot, Vector3 euler) {
  // Most bones of most poses are not turned at all (the same matrix, without the work).
  if (euler.x == 0 && euler.y == 0 && euler.z == 0) return Matrix4{};
  Matrix4 m = Matrix4::Rotate(Quaternion::Euler(euler));
  const Vector3 turned = m.MultiplyPoint3x4(pivot);
  m.m[12] += pivot.x - turned.x;
  m.m[13] += pivot.y - turned.y;
  m.m[14] += pivot.z - turned.z;
  return m;
}

Matrix4 LocalMatrix(const ModelBone& bone, const PoseAngles& angles, size_t i) {
  Matrix4 local = AboutPivot(bone.pivot, angles.bone[i]);
  if (bone.parent >= 0) return local;
  // The root also carries the whole body's offset and turn.
  return Matrix4::Translate(angles.rootOffset) * AboutPivot(bone.pivot, angles.rootEuler) * local;
}

// Keeps a pose out of the ground: a head that would dig in is lowered less, a tail that
// would is raised, and a body whose feet or belly would sink is lifted. Each test is on the
// few contact points of the rig. Every bone's own matrix is worked out once; the searches
// below turn only the neck and head, or the tail, so only theirs are worked out again.
void Settle(const ModelData& model, PoseAngles& p) {
  const AnimalRig& rig = model.rig;
  constexpr float kClear = 0.01f;  // world units above the ground
  const size_t n = std::min(model.bones.size(), static_cast<size_t>(ModelLibrary::kMaxBones));
  Matrix4 locals[ModelLibrary::kMaxBones];
  for (size_t i = 0; i < n; ++i)
    locals[i] = LocalMatrix(model.bones[i], p, i);
  const auto refresh = [&](int bone) {
    if (bone >= 0 && static_cast<size_t>(bone) < n)
      locals[bone] =
          LocalMatrix(model.bones[static_cast<size_t>(bone)], p, static_cast<size_t>(bone));
  };
  const auto measure = [&](const AnimalRig::Contact& c) {
    Vector3 q = c.point;
    for (int b = c.bone; b >= 0 && static_cast<size_t>(b) < n;
         b = model.bones[static_cast<size_t>(b)].parent)
      q = locals[b].MultiplyPoint3x4(q);
    return q.y;
  };
  if (rig.neck >= 0 && rig.head >= 0 && measure(rig.snout) < kClear) {
    // Scale the downward turns of neck and head until the snout just clears the ground.
    const float neck = std::max(0.0f, p.bone[rig.neck].x),
                head = std::max(0.0f, p.bone[rig.head].x);
    const auto turn = [&](float k) {
      p.bone[rig.neck].x = neck * k;
      p.bone[rig.head].x = head * k;
      refresh(rig.neck);
      refresh(rig.head);
    };
    float lo = 0, hi = 1;
    for (int i = 0; i < 7; ++i) {  // to within 1/128 of the turn
      float mid = (lo + hi) * 0.5f;
      turn(mid);
      (measure(rig.snout) < kClear ? hi : lo) = mid;
    }
    turn(lo);
  }
  if (rig.tail >= 0 && measure(rig.tailTip) < kClear) {
    const float base = p.bone[rig.tail].x;
    const auto lift = [&](float degrees) {
      p.bone[rig.tail].x = base + degrees;
      refresh(rig.tail);
    };
    float lo = 0, hi = 150;        // degrees of extra lift
    for (int i = 0; i < 8; ++i) {  // to within 0.6 degrees
      float mid = (lo + hi) * 0.5f;
      lift(mid);
      (measure(rig.tailTip) < kClear ? lo : hi) = mid;
    }
    lift(hi);
  }
  // Every bone once for the lowest of the contacts.
  Matrix4 mats[ModelLibrary::kMaxBones];
  for (size_t i = 0; i < n; ++i) {
    const ModelBone& bone = model.bones[i];
    mats[i] = bone.parent < 0 ? locals[i] : mats[static_cast<size_t>(bone.parent)] * locals[i];
  }
  const auto height = [&](const AnimalRig::Contact& c) {
    return c.bone >= 0 && static_cast<size_t>(c.bone) < n
               ? mats[static_cast<size_t>(c.bone)].MultiplyPoint3x4(c.point).y
               : c.point.y;
  };
  float lowest = 1e9f;
  for (const AnimalRig::Contact& c : rig.support)
    lowest = std::min(lowest, height(c));
  lowest = std::min({lowest, height(rig.snout), height(rig.tailTip)});
  if (lowest < 0) p.rootOffset.y -= lowest;
}

}  // namespace

const char* PoseName(Pose pose) {
  switch (pose) {
    case Pose::Idle:
      return "Idle";
    case Pose::Walk:
      return "Walk";
    case Pose::Run:
      return "Run";
    case Pose::Attack:
      return "Attack";
    case Pose::Eat:
      return "Eat";
    case Pose::Sleep:
      return "Sleep";
    case Pose::Dead:
      return "Dead";
    case Pose::Jump:
      return "Jump";
  }
  return "Idle";
}

bool PoseFromName(std::string_view name, Pose& out) {
  const std::string n = Lower(name);
  // Checked in this order so that "DeadRun" style names pick the stronger state.
  const struct {
    const char* word;
    Pose pose;
  } words[] = {{"dead", Pose::Dead},     {"death", Pose::Dead},  {"die", Pose::Dead},
               {"sleep", Pose::Sleep},   {"lie", Pose::Sleep},   {"lying", Pose::Sleep},
               {"attack", Pose::Attack}, {"bite", Pose::Attack}, {"eat", Pose::Eat},
               {"jump", Pose::Jump},     {"leap", Pose::Jump},   {"run", Pose::Run},
               {"gallop", Pose::Run},    {"walk", Pose::Walk},   {"move", Pose::Walk},
               {"idle", Pose::Idle},     {"stand", Pose::Idle}};
  for (const auto& w : words)
    if (n.find(w.word) != std::string::npos) {
      out = w.pose;
      return true;
    }
  return false;
}

bool PoseFromAnimState(int animState, Pose& out) {
  switch (animState) {
    case 0:
    case 3:
      out = Pose::Idle;
      return true;
    case 1:
      out = Pose::Run;
      return true;
    case 2:
      out = Pose::Attack;
      return true;
    case 4:
      out = Pose::Dead;
      return true;
    case 5:
      out = Pose::Walk;
      return true;
    case 6:
      out = Pose::Run;
      return true;
    case 7:
      out = Pose::Jump;
      return true;
    case 8:
      out = Pose::Idle;
      return true;
    default:
      return false;
  }
}

PoseAngles PoseAngles::Blend(const PoseAngles& a, const PoseAngles& b, float t) {
  PoseAngles r;
  r.rootOffset = Vector3::Lerp(a.rootOffset, b.rootOffset, t);
  r.rootEuler = Vector3::Lerp(a.rootEuler, b.rootEuler, t);
  for (int i = 0; i < ModelLibrary::kMaxBones; ++i)
    r.bone[i] = Vector3::Lerp(a.bone[i], b.bone[i], t);
  return r;
}

namespace {

// The poses that take more than a few lines, one each.
void AttackPose(PoseAngles& p, const AnimalRig& rig, float time) {
  // A lunge every 0.8 s: the body rears and surges forward, the forelegs reach out.
  float phase = std::fmod(time, 0.8f) / 0.8f;
  float s = std::sin(phase * Mathf::PI);
  p.rootOffset.z = 0.22f * rig.length * s;
  p.rootOffset.y = 0.12f * rig.hipHeight * s;
  p.rootEuler.x = -16.0f * s;
  SetBone(p, rig.legs[0], {-55.0f * s, 0, -8.0f * s});
  SetBone(p, rig.legs[1], {-55.0f * s, 0, 8.0f * s});
  SetBone(p, rig.legs[2], {20.0f * s, 0, 0});
  SetBone(p, rig.legs[3], {20.0f * s, 0, 0});
  SetBone(p, rig.neck, {-10.0f * s, 0, 0});
  SetBone(p, rig.head, {-18.0f * s, 0, 0});
  SetBone(p, rig.tail, {30.0f * s, 0, 0});
}

void SleepPose(PoseAngles& p, const AnimalRig& rig, float time) {
  // Lying on the belly, legs folded under, head low, tail curled to one side.
  p.rootOffset.y = -rig.bellyHeight * 0.95f + std::sin(time * 1.1f) * 0.004f;
  SetBone(p, rig.legs[0], {-80.0f, 0, 0});
  SetBone(p, rig.legs[1], {-80.0f, 0, 0});
  SetBone(p, rig.legs[2], {80.0f, 0, 0});
  SetBone(p, rig.legs[3], {80.0f, 0, 0});
  SetBone(p, rig.neck, {rig.neckUp * 0.8f + 10.0f, 0, 0});
  SetBone(p, rig.head, {12.0f, 15.0f, 0});
  SetBone(p, rig.tail, {-25.0f, 55.0f, 0});
}

void JumpPose(PoseAngles& p, const AnimalRig& rig) {
  // In the air: forelegs reaching forward, hind legs stretched back, tail out behind.
  SetBone(p, rig.legs[0], {-45.0f, 0, 0});
  SetBone(p, rig.legs[1], {-40.0f, 0, 0});
  SetBone(p, rig.legs[2], {50.0f, 0, 0});
  SetBone(p, rig.legs[3], {45.0f, 0, 0});
  p.rootEuler.x = -8.0f;
  SetBone(p, rig.tail, {15.0f, 0, 0});
}

void DeadPose(PoseAngles& p, const AnimalRig& rig) {
  // On its side: the body rests on its flank, legs stiff, head and tail limp.
  p.rootEuler.z = 90.0f;
  p.rootOffset.y = rig.bodyRadius - rig.hipHeight;
  SetBone(p, rig.legs[0], {-15.0f, 0, 0});
  SetBone(p, rig.legs[1], {-25.0f, 0, 0});
  SetBone(p, rig.legs[2], {15.0f, 0, 0});
  SetBone(p, rig.legs[3], {25.0f, 0, 0});
  SetBone(p, rig.neck, {10.0f, 0, 0});
  SetBone(p, rig.head, {0, 0, -20.0f});
  SetBone(p, rig.tail, {-20.0f, 0, 0});
}

}  // namespace

PoseAngles ComputePose(const ModelData& model, Pose pose, float time) {
  PoseAngles p;
  if (!model.animal) return p;
  const AnimalRig& rig = model.rig;
  const float stepHz = rig.stride;
  switch (pose) {
    case Pose::Idle:
      // Breathing, a slow look about and a swaying tail.
      p.rootOffset.y = std::sin(time * 1.6f) * 0.006f * rig.hipHeight;
      SetBone(p, rig.head, {std::sin(time * 0.7f) * 3.0f, std::sin(time * 0.45f) * 10.0f, 0});
      SetBone(p, rig.tail, {0, std::sin(time * 1.9f) * 14.0f, 0});
      break;
    case Pose::Walk:
      Stride(p, rig, time, 0.9f * stepHz, 22.0f, 0.02f);
      SetBone(p, rig.tail, {5.0f, std::sin(time * 2 * Mathf::PI * 0.9f * stepHz) * 10.0f, 0});
      break;
    case Pose::Run:
      Stride(p, rig, time, 1.8f * stepHz, 38.0f, 0.06f);
      p.rootEuler.x = 4.0f;  // leaning into the run
      SetBone(p, rig.neck, {12.0f, 0, 0});
      SetBone(p, rig.tail, {18.0f, std::sin(time * 2 * Mathf::PI * 1.8f * stepHz) * 8.0f, 0});
      break;
    case Pose::Attack:
      AttackPose(p, rig, time);
      break;
    case Pose::Eat:
      // Head down to the ground, chewing.
      SetBone(p, rig.neck, {rig.neckUp + 45.0f, 0, 0});
      SetBone(p, rig.head, {25.0f + std::sin(time * 8.0f) * 5.0f, 0, 0});
      SetBone(p, rig.legs[0], {-8.0f, 0, -4.0f});
      SetBone(p, rig.legs[1], {-8.0f, 0, 4.0f});
      SetBone(p, rig.tail, {0, std::sin(time * 1.3f) * 10.0f, 0});
      break;
    case Pose::Sleep:
      SleepPose(p, rig, time);
      break;
    case Pose::Jump:
      JumpPose(p, rig);
      break;
    case Pose::Dead:
      DeadPose(p, rig);
      break;
  }
  Settle(model, p);
  return p;
}

void BoneMatrices(const ModelData& model, const PoseAngles& angles, std::vector<Matrix4>& out) {
  const size_t n = std::min(model.bones.size(), static_cast<size_t>(ModelLibrary::kMaxBones));
  out.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const ModelBone& bone = model.bones[i];
    const Matrix4 local = LocalMatrix(bone, angles, i);
    // Parents come before their children in every model.
    out[i] = bone.parent < 0 ? local : out[static_cast<size_t>(bone.parent)] * local;
  }
}

}  // namespace platform

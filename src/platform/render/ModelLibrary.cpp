// The procedural models. Animals share one four-legged build (body, legs, neck, head,
// tail) set by a table of proportions and colours per kind, plus the features that tell the
// kinds apart: antlers, curved horns, nose horns, trunk and ears, stripes, scutes, spots.
// Props are built piece by piece. Sizes are in world units; a deer stands about 1.1 units
// at the shoulder, an elephant about 2.6.
#include "platform/render/ModelLibrary.h"

#include <functional>
#include <map>
#include <memory>

namespace platform {
namespace {

Color Hex(const char* hex) {
  Color c;
  ParseHexColor(hex, c);
  return c;
}

enum Feature : unsigned {
  kAntlers = 1 << 0,
  kCurvedHorns = 1 << 1,
  kNoseHorns = 1 << 2,
  kTrunk = 1 << 3,
  kStripes = 1 << 4,
  kScutes = 1 << 5,
  kSpots = 1 << 6,
  kLongEars = 1 << 7,
  kRoundEars = 1 << 8,
  kPointedEars = 1 << 9,
  kTailTuft = 1 << 10,
  kPuffTail = 1 << 11,
  kMane = 1 << 12,
  kBeard = 1 << 13,
  kSplayedLegs = 1 << 14,
  kBigHindLegs = 1 << 15,
};

// One row per animal kind: the proportions of the shared build and its colours.
struct AnimalKind {
  const char* name;
  float length;                  // body, rump to chest
  float bodyH, bodyW;            // body thickness and width
  float legLen, legR;            // ground to the body's middle; leg radius at the top
  float neckLen, neckUp, neckR;  // neck length, its rise above the horizontal in degrees
  float headLen, headH, headW;
  float tailLen, tailR, tailDroop;  // degrees below the horizontal
  const char* coat;
  const char* legs;    // lower legs and feet
  const char* head;    // muzzle
  const char* accent;  // horns, antlers, stripes, spots, tuft
  unsigned features;
};

// clang-format off
const AnimalKind kAnimals[] = {
  // name        length bodyH bodyW legLen legR  neckL neckUp neckR headL headH headW tailL tailR droop coat       legs       head       accent     features
  {"Morvak",      1.30, 0.46, 0.40, 0.52, 0.07, 0.22, 25,   0.13, 0.36, 0.26, 0.26, 1.10, 0.07, 35,  "#D8D4CB", "#C9C2B6", "#E8E4DA", "#4A4640", kSpots | kRoundEars},
  {"Lioness",     1.40, 0.50, 0.42, 0.60, 0.08, 0.26, 28,   0.14, 0.40, 0.28, 0.27, 0.90, 0.05, 60,  "#C99A5B", "#B8874A", "#E0C08F", "#5A3A1E", kRoundEars | kTailTuft},
  {"Deer",        1.10, 0.50, 0.38, 0.78, 0.05, 0.45, 55,   0.10, 0.38, 0.22, 0.20, 0.16, 0.06, -20, "#9A6B3F", "#6E4B2C", "#B8885A", "#E8DCC0", kAntlers | kPointedEars | kPuffTail},
  {"Ibex",        1.00, 0.52, 0.40, 0.62, 0.06, 0.32, 45,   0.11, 0.34, 0.22, 0.20, 0.14, 0.05, -10, "#8C7A62", "#4E4336", "#A08D72", "#5C5446", kCurvedHorns | kPointedEars | kBeard},
  {"Rhino",       2.20, 1.10, 0.95, 0.80, 0.17, 0.25, 5,    0.38, 0.80, 0.55, 0.50, 0.45, 0.05, 70,  "#8E8A86", "#77736F", "#9C9894", "#E4DCC8", kNoseHorns | kPointedEars},
  {"Rabbit",      0.34, 0.26, 0.24, 0.14, 0.04, 0.06, 40,   0.08, 0.18, 0.15, 0.14, 0.06, 0.05, -30, "#A89680", "#9A8872", "#BCAA94", "#F4F0EA", kLongEars | kPuffTail | kBigHindLegs},
  {"Elephant",    2.60, 1.60, 1.40, 1.40, 0.26, 0.20, 10,   0.55, 0.85, 0.90, 0.80, 0.70, 0.05, 75,  "#8A8580", "#77726D", "#96918C", "#F2EDE0", kTrunk},
  {"Zebra",       1.50, 0.66, 0.48, 0.82, 0.07, 0.55, 50,   0.14, 0.52, 0.26, 0.22, 0.50, 0.04, 70,  "#F2F0EA", "#F2F0EA", "#2A2A2A", "#1C1C1C", kStripes | kMane | kPointedEars | kTailTuft},
  {"Crocodile",   1.80, 0.30, 0.62, 0.20, 0.07, 0.06, 0,    0.20, 0.95, 0.20, 0.34, 1.70, 0.19, 4,   "#5E6B3A", "#4B552E", "#6A7742", "#3E4726", kScutes | kSplayedLegs},
};
// clang-format on

constexpr int kBody = 0, kNeck = 1, kHead = 2, kTail = 3, kLegFL = 4, kLegFR = 5, kLegBL = 6,
              kLegBR = 7;

// Point on the body's ellipsoid at height fraction `v` (-1 bottom .. 1 top) and length
// fraction `u` (-1 rump .. 1 chest), on the side `side` (-1 left, 1 right).
Vector3 OnBody(Vector3 c, Vector3 r, float u, float v, float side) {
  float z = u * r.z;
  float ring = std::sqrt(std::max(0.0f, 1.0f - u * u));
  float y = v * r.y * ring;
  float x = side * r.x * ring * std::sqrt(std::max(0.0f, 1.0f - v * v));
  return c + Vector3{x, y, z};
}

std::unique_ptr<ModelData> BuildAnimal(const AnimalKind& s, float detail) {
  auto m = std::make_unique<ModelData>();
  m->name = s.name;
  m->animal = true;
  m->coat = Hex(s.coat);
  const Color coat = Hex(s.coat), legC = Hex(s.legs), headC = Hex(s.head), accent = Hex(s.accent);
  const Color eye = Hex("#111111");
  MeshBuilder b;
  b.detail = detail;

  const float bodyY = s.legLen + s.bodyH * 0.25f;  // middle of the body
  const Vector3 bodyC{0, bodyY, 0};
  const Vector3 bodyR{s.bodyW * 0.5f, s.bodyH * 0.5f, s.length * 0.5f};

  // Body.
  b.bone = kBody;
  b.tint = true;
  b.color = coat;
  b.Ellipsoid(bodyC, bodyR, 8, 5);
  if (s.features & kScutes) {
    // Two rows of ridges along the back and down the tail's root.
    b.tint = false;
    b.color = accent;
    for (int i = 0; i < 7; ++i) {
      float u = -0.8f + static_cast<float>(i) * 0.26f;
      for (float side : {-1.0f, 1.0f}) {
        Vector3 p = OnBody(bodyC, bodyR, u, 0.92f, side * 0.35f);
        b.Frustum(p - Vector3{0, 0.02f, 0}, p + Vector3{0, 0.07f, 0}, 0.05f, 0, 4);
      }
    }
    b.tint = true;
  }
  if (s.features & kStripes) {
    // Bands round the body: thin discs a little larger than it, so only their rim shows.
    b.tint = false;
    b.color = accent;
    for (int i = 0; i < 8; ++i) {
      float u = -0.78f + static_cast<float>(i) * 0.21f;
      float ring = std::sqrt(1.0f - u * u);
      Vector3 c = bodyC + Vector3{0, 0, u * bodyR.z};
      b.Ellipsoid(c, {bodyR.x * ring * 1.03f, bodyR.y * ring * 1.03f, 0.035f}, 8, 2);
    }
    b.tint = true;
  }
  if (s.features & kSpots) {
    // Dark rosettes on the back and flanks.
    b.tint = false;
    b.color = accent;
    const float spots[][3] = {{-0.6f, 0.5f, 1},   {-0.2f, 0.6f, 1},   {0.25f, 0.55f, 1},
                              {0.6f, 0.45f, 1},   {-0.45f, 0.1f, 1},  {0.05f, 0.15f, 1},
                              {0.45f, 0.05f, 1},  {-0.6f, 0.5f, -1},  {-0.2f, 0.6f, -1},
                              {0.25f, 0.55f, -1}, {0.6f, 0.45f, -1},  {-0.45f, 0.1f, -1},
                              {0.05f, 0.15f, -1}, {0.45f, 0.05f, -1}, {0.0f, 0.98f, 1},
                              {-0.5f, 0.97f, 1},  {0.5f, 0.97f, 1}};
    for (const auto& sp : spots) {
      Vector3 p = OnBody(bodyC, bodyR, sp[0], sp[1], sp[2]);
      Vector3 n =
          Vector3{(p.x - bodyC.x) / (bodyR.x * bodyR.x), (p.y - bodyC.y) / (bodyR.y * bodyR.y),
                  (p.z - bodyC.z) / (bodyR.z * bodyR.z)}
              .normalized();
      b.Ellipsoid(p, {0.05f, 0.04f, 0.012f}, 4, 2, Quaternion::LookRotation(n));
    }
    b.tint = true;
  }

  // Legs: hips at the body's middle, feet on the ground.
  const float legX = bodyR.x * 0.62f;
  const float legZ = bodyR.z * 0.62f;
  const int legBones[4] = {kLegFL, kLegFR, kLegBL, kLegBR};
  const Vector3 legPivot[4] = {
      {-legX, bodyY, legZ}, {legX, bodyY, legZ}, {-legX, bodyY, -legZ}, {legX, bodyY, -legZ}};
  for (int i = 0; i < 4; ++i) {
    b.bone = legBones[i];
    Vector3 hip = legPivot[i];
    Vector3 foot{hip.x, 0.0f, hip.z};
    if (s.features & kSplayedLegs) foot.x *= 1.9f;  // the crocodile sprawls
    float r0 = s.legR;
    if ((s.features & kBigHindLegs) && i >= 2) {
      r0 *= 1.8f;
      foot.z += s.length * 0.15f;
    }
    Vector3 knee = Vector3::Lerp(hip, foot, 0.5f);
    b.tint = true;
    b.color = coat;
    b.Frustum(hip + Vector3{0, s.legR, 0}, knee, r0 * 1.2f, r0 * 0.8f, 5, false);
    b.tint = false;
    b.color = legC;
    b.Frustum(knee, foot + Vector3{0, s.legR * 0.6f, 0}, r0 * 0.8f, r0 * 0.6f, 5, false);
    if (s.features & kStripes)
      for (float t : {0.6f, 0.8f}) {  // bands round the lower leg, just outside it
        b.color = accent;
        Vector3 p = Vector3::Lerp(hip, foot, t);
        b.Frustum(p, p - Vector3{0, 0.04f, 0}, r0 * 0.85f, r0 * 0.8f, 5, false);
      }
    b.color = s.features & kTrunk ? Hex("#6A6560") : Hex("#2B2622");  // hoof, paw or pad
    b.Box(foot + Vector3{0, s.legR * 0.3f, s.legR * 0.2f}, {r0 * 1.3f, s.legR * 0.6f, r0 * 1.6f});
  }

  // Neck: from the front of the body, rising forward.
  const float up = s.neckUp * Mathf::Deg2Rad;
  const Vector3 neckBase = bodyC + Vector3{0, bodyR.y * 0.35f, bodyR.z * 0.8f};
  const Vector3 neckTip = neckBase + Vector3{0, std::sin(up), std::cos(up)} * s.neckLen;
  b.bone = kNeck;
  b.tint = true;
  b.color = coat;
  b.Frustum(neckBase, neckTip, s.neckR * 1.15f, s.neckR * 0.9f, 6, false);
  if (s.features & kMane) {
    b.tint = false;
    b.color = accent;
    Vector3 dir = (neckTip - neckBase).normalized();
    Vector3 top = Vector3::Cross(dir, Vector3::right()).normalized();
    if (top.y < 0) top = -top;
    Vector3 mid = (neckBase + neckTip) * 0.5f + top * (s.neckR * 0.85f);
    b.Box(mid, {0.04f, 0.09f, s.neckLen * 1.05f}, Quaternion::LookRotation(dir, top));
  }
  if (s.features & kStripes) {
    b.tint = false;
    b.color = accent;
    for (float t : {0.2f, 0.5f, 0.8f}) {
      Vector3 p = Vector3::Lerp(neckBase, neckTip, t);
      Vector3 q = p + (neckTip - neckBase).normalized() * 0.05f;
      b.Frustum(p, q, s.neckR * 1.08f, s.neckR * 1.05f, 6, false);
    }
  }

  // Head: a skull and a muzzle that points forward and a little down.
  b.bone = kHead;
  const Vector3 skull = neckTip + Vector3{0, s.headH * 0.15f, s.headLen * 0.15f};
  const Vector3 snout = skull + Vector3{0, -s.headH * 0.25f, s.headLen * 0.7f};
  b.tint = true;
  b.color = coat;
  b.Ellipsoid(skull, {s.headW * 0.5f, s.headH * 0.5f, s.headLen * 0.35f}, 7, 4);
  b.tint = false;
  b.color = headC;
  b.Frustum(skull + Vector3{0, -s.headH * 0.05f, s.headLen * 0.1f}, snout, s.headH * 0.38f,
            s.headH * 0.26f, 6);
  b.color = eye;
  for (float side : {-1.0f, 1.0f}) {
    Vector3 e = skull + Vector3{side * s.headW * 0.42f, s.headH * 0.12f, s.headLen * 0.18f};
    b.Box(e, Vector3{0.03f, 0.03f, 0.03f} * (0.5f + s.headH));
  }
  b.Box(snout + Vector3{0, 0.01f, 0.0f}, Vector3{0.05f, 0.04f, 0.02f} * (0.5f + s.headH * 2));
  if (s.features & (kRoundEars | kPointedEars | kLongEars)) {
    b.tint = true;
    b.color = coat;
    for (float side : {-1.0f, 1.0f}) {
      Vector3 base = skull + Vector3{side * s.headW * 0.32f, s.headH * 0.38f, -s.headLen * 0.1f};
      if (s.features & kLongEars) {
        b.Ellipsoid(base + Vector3{side * 0.01f, s.headH * 0.7f, -0.02f},
                    {0.03f, s.headH * 0.9f, 0.05f}, 5, 3);
      } else if (s.features & kRoundEars) {
        b.Ellipsoid(base + Vector3{0, s.headH * 0.08f, 0},
                    Vector3{0.05f, 0.05f, 0.025f} * (0.6f + s.headH * 1.5f), 5, 3);
      } else {
        b.Frustum(base, base + Vector3{side * s.headW * 0.4f, s.headH * 0.35f, -0.02f},
                  s.headH * 0.16f, 0, 4);
      }
    }
  }
  if (s.features & kBeard) {
    b.tint = false;
    b.color = accent;
    Vector3 chin = snout + Vector3{0, -s.headH * 0.22f, -s.headLen * 0.15f};
    b.Frustum(chin, chin + Vector3{0, -0.12f, -0.02f}, 0.035f, 0, 4);
  }
  if (s.features & kAntlers) {
    b.tint = false;
    b.color = accent;
    for (float side : {-1.0f, 1.0f}) {
      Vector3 base = skull + Vector3{side * s.headW * 0.22f, s.headH * 0.45f, 0};
      Vector3 mid = base + Vector3{side * 0.12f, 0.22f, -0.06f};
      Vector3 top = mid + Vector3{side * 0.08f, 0.22f, -0.08f};
      b.Frustum(base, mid, 0.025f, 0.02f, 4);
      b.Frustum(mid, top, 0.02f, 0.008f, 4);
      b.Frustum(Vector3::Lerp(base, mid, 0.5f),
                Vector3::Lerp(base, mid, 0.5f) + Vector3{0, 0.12f, 0.1f}, 0.016f, 0.005f, 4);
      b.Frustum(mid, mid + Vector3{0, 0.14f, 0.08f}, 0.016f, 0.005f, 4);
    }
  }
  if (s.features & kCurvedHorns) {
    // Ridged horns that sweep up and back in four segments.
    b.tint = false;
    b.color = accent;
    for (float side : {-1.0f, 1.0f}) {
      Vector3 p = skull + Vector3{side * s.headW * 0.2f, s.headH * 0.42f, 0.02f};
      float r = 0.04f;
      for (int k = 0; k < 4; ++k) {
        float a = (30.0f + 35.0f * static_cast<float>(k)) * Mathf::Deg2Rad;
        Vector3 q = p + Vector3{side * 0.02f, std::cos(a) * 0.13f, -std::sin(a) * 0.13f};
        b.Frustum(p, q, r, r * 0.78f, 5);
        p = q;
        r *= 0.78f;
      }
    }
  }
  if (s.features & kNoseHorns) {
    b.tint = false;
    b.color = accent;
    Vector3 front = snout + Vector3{0, s.headH * 0.18f, -s.headLen * 0.05f};
    b.Frustum(front, front + Vector3{0, 0.38f, 0.08f}, 0.1f, 0, 6);
    Vector3 back = front + Vector3{0, 0.05f, -s.headLen * 0.25f};
    b.Frustum(back, back + Vector3{0, 0.2f, 0.02f}, 0.07f, 0, 5);
  }
  if (s.features & kTrunk) {
    // A trunk hanging from the muzzle in three segments, tusks, and the large flat ears.
    b.tint = true;
    b.color = coat;
    Vector3 p = snout;
    float r = s.headH * 0.22f;
    const Vector3 steps[3] = {{0, -0.35f, 0.12f}, {0, -0.45f, 0.05f}, {0, -0.35f, 0.08f}};
    for (const Vector3& st : steps) {
      b.Frustum(p, p + st, r, r * 0.8f, 6);
      p = p + st;
      r *= 0.8f;
    }
    b.tint = false;
    b.color = accent;
    for (float side : {-1.0f, 1.0f}) {
      Vector3 t = snout + Vector3{side * s.headW * 0.25f, -s.headH * 0.1f, -0.1f};
      b.Frustum(t, t + Vector3{side * 0.05f, -0.3f, 0.4f}, 0.07f, 0.01f, 5);
    }
    b.tint = true;
    b.color = coat;
    for (float side : {-1.0f, 1.0f}) {
      Vector3 e = skull + Vector3{side * s.headW * 0.62f, -s.headH * 0.05f, -s.headLen * 0.15f};
      b.Ellipsoid(e, {0.05f, s.headH * 0.55f, s.headLen * 0.4f}, 6, 3,
                  Quaternion::Euler(0, side * -20.0f, 0));
    }
  }

  // Tail: it droops as the table says, but its tip stays clear of the ground.
  const Vector3 tailBase = bodyC + Vector3{0, bodyR.y * 0.3f, -bodyR.z * 0.92f};
  const float tipRoom = (s.features & kTailTuft) ? s.tailR * 2.6f + 0.08f : s.tailR + 0.05f;
  float droop = s.tailDroop * Mathf::Deg2Rad;
  if (std::sin(droop) * s.tailLen > tailBase.y - tipRoom)
    droop = std::asin(Mathf::Clamp((tailBase.y - tipRoom) / s.tailLen, -1.0f, 1.0f));
  const Vector3 tailTip = tailBase + Vector3{0, -std::sin(droop), -std::cos(droop)} * s.tailLen;
  b.bone = kTail;
  b.tint = true;
  b.color = coat;
  if (s.features & kPuffTail) {
    b.tint = false;
    b.color = accent;
    b.Ellipsoid(tailBase + (tailTip - tailBase) * 0.5f,
                Vector3{1, 1, 1} * (s.tailLen * 0.5f + s.tailR), 5, 3);
  } else {
    b.Frustum(tailBase, tailTip, s.tailR, s.tailR * 0.45f, 5);
    if (s.features & kTailTuft) {
      b.tint = false;
      b.color = accent;
      b.Ellipsoid(tailTip, Vector3{1, 1.6f, 1} * (s.tailR * 1.6f + 0.03f), 5, 3);
    }
    if (s.features & kSpots) {
      b.tint = false;
      b.color = accent;
      for (float t : {0.35f, 0.6f, 0.85f}) {
        Vector3 p = Vector3::Lerp(tailBase, tailTip, t);
        float rr = s.tailR * (1.0f - 0.55f * t) * 1.08f;
        b.Frustum(p, p + (tailTip - tailBase).normalized() * 0.06f, rr, rr, 5, false);
      }
    }
  }

  m->vertices = b.Take();
  m->bones = {{"Body", -1, bodyC},           {"Neck", kBody, neckBase},
              {"Head", kNeck, neckTip},      {"Tail", kBody, tailBase},
              {"LegFL", kBody, legPivot[0]}, {"LegFR", kBody, legPivot[1]},
              {"LegBL", kBody, legPivot[2]}, {"LegBR", kBody, legPivot[3]}};
  AnimalRig& rig = m->rig;
  rig.body = kBody, rig.neck = kNeck, rig.head = kHead, rig.tail = kTail;
  for (int i = 0; i < 4; ++i)
    rig.legs[i] = legBones[i];
  rig.hipHeight = bodyY;
  rig.bodyRadius = bodyR.x;
  rig.bellyHeight = bodyY - bodyR.y;
  rig.neckUp = s.neckUp;
  rig.length = s.length + s.headLen + s.neckLen;
  rig.stride = Mathf::Clamp(1.0f / std::sqrt(std::max(s.legLen, 0.05f)), 0.6f, 2.6f);
  rig.snout = {kHead, snout + Vector3{0, -s.headH * 0.3f, 0}};
  rig.tailTip = {kTail, tailTip - Vector3{0, tipRoom - 0.05f, 0}};
  for (int i = 0; i < 4; ++i)
    rig.support.push_back({legBones[i], {legPivot[i].x, 0, legPivot[i].z}});
  for (float z : {-0.8f, 0.0f, 0.8f})
    rig.support.push_back({kBody, bodyC + Vector3{0, -bodyR.y * 0.8f, bodyR.z * z}});
  return m;
}

// ---- props ----

using PropFn = std::function<void(MeshBuilder&, ModelData&)>;

void TreePine(MeshBuilder& b, ModelData& m) {
  m.coat = Hex("#2F5A3A");
  b.color = Hex("#5B4030");
  b.Frustum({0, 0, 0}, {0, 1.2f, 0}, 0.2f, 0.13f, 6);
  const float tiers[][3] = {{0.8f, 1.35f, 1.7f}, {1.8f, 1.05f, 1.5f}, {2.75f, 0.72f, 1.3f}};
  for (const auto& t : tiers) {
    b.tint = true;
    b.color = m.coat;
    b.Frustum({0, t[0], 0}, {0, t[0] + t[2], 0}, t[1], 0, 7);
    // Snow lying on the upper half of each tier.
    b.tint = false;
    b.color = Hex("#F4F7FA");
    b.Frustum({0, t[0] + t[2] * 0.55f, 0}, {0, t[0] + t[2] * 1.03f, 0}, t[1] * 0.47f, 0, 7);
  }
}

void TreeJungle(MeshBuilder& b, ModelData& m) {
  m.coat = Hex("#2E7A2E");
  b.color = Hex("#6B5137");
  b.Frustum({0, 0, 0}, {0.15f, 2.0f, 0.05f}, 0.28f, 0.2f, 6);
  b.Frustum({0.15f, 2.0f, 0.05f}, {-0.05f, 4.0f, 0.1f}, 0.2f, 0.14f, 6);
  for (int i = 0; i < 3; ++i) {  // buttress roots
    float a = static_cast<float>(i) * 2.1f;
    b.Frustum({0, 0.5f, 0}, {std::cos(a) * 0.6f, 0, std::sin(a) * 0.6f}, 0.12f, 0.05f, 4);
  }
  b.tint = true;
  const struct {
    Vector3 c, r;
    const char* col;
  } crowns[] = {{{0, 4.3f, 0}, {1.7f, 1.0f, 1.6f}, "#2E7A2E"},
                {{0.9f, 3.9f, 0.5f}, {1.0f, 0.7f, 1.0f}, "#3B8C34"},
                {{-0.8f, 4.0f, -0.4f}, {1.1f, 0.75f, 1.0f}, "#256A28"},
                {{0.1f, 5.0f, -0.2f}, {0.9f, 0.6f, 0.9f}, "#46A03C"}};
  unsigned seed = 11;
  for (const auto& c : crowns) {
    b.color = Hex(c.col);
    b.Rock(c.c, c.r, 0.18f, seed++);
  }
}

void RockSnow(MeshBuilder& b, ModelData& m) {
  m.coat = Hex("#7D8794");
  b.tint = true;
  b.color = m.coat;
  b.Rock({0, 0.45f, 0}, {1.2f, 0.8f, 1.0f}, 0.22f, 3);
  b.tint = false;
  b.color = Hex("#F2F5F8");
  b.Rock({0.05f, 0.95f, 0}, {0.85f, 0.38f, 0.72f}, 0.15f, 5);
}

void RockJungle(MeshBuilder& b, ModelData& m) {
  m.coat = Hex("#6E655A");
  b.tint = true;
  b.color = m.coat;
  b.Rock({0, 0.45f, 0}, {1.2f, 0.8f, 1.0f}, 0.25f, 7);
  b.tint = false;
  b.color = Hex("#4F7A2E");
  b.Rock({-0.2f, 0.98f, 0.1f}, {0.7f, 0.25f, 0.6f}, 0.2f, 9);
}

void Bush(MeshBuilder& b, ModelData& m) {
  m.coat = Hex("#3F7F2F");
  b.tint = true;
  const struct {
    Vector3 c, r;
    const char* col;
  } parts[] = {{{0, 0.45f, 0}, {0.7f, 0.5f, 0.7f}, "#3F7F2F"},
               {{0.5f, 0.35f, 0.2f}, {0.45f, 0.38f, 0.45f}, "#4C9236"},
               {{-0.45f, 0.32f, -0.15f}, {0.5f, 0.36f, 0.45f}, "#356C28"}};
  unsigned seed = 21;
  for (const auto& p : parts) {
    b.color = Hex(p.col);
    b.Rock(p.c, p.r, 0.2f, seed++);
  }
}

void WayPoint(MeshBuilder& b, ModelData& m) {
  m.coat = Hex("#F2B33D");
  b.color = Hex("#EDEDED");
  b.Frustum({0, 0, 0}, {0, 1.6f, 0}, 0.04f, 0.035f, 5);
  b.tint = true;
  b.color = m.coat;
  b.TriangleFacingOut({0, 1.6f, 0}, {0, 1.25f, 0}, {0.45f, 1.42f, 0}, {0, 1.4f, -1});
  b.TriangleFacingOut({0, 1.6f, 0}, {0, 1.25f, 0}, {0.45f, 1.42f, 0}, {0, 1.4f, 1});
}

void DropPoint(MeshBuilder& b, ModelData& m) {
  m.coat = Hex("#E8742A");
  b.tint = true;
  b.color = m.coat;
  b.Disc({0, 0.02f, 0}, 1.5f, 16);
  b.tint = false;
  b.color = Hex("#F6C26B");
  b.Disc({0, 0.03f, 0}, 1.1f, 16);
  b.color = m.coat;
  for (int i = 0; i < 4; ++i) {
    float a = static_cast<float>(i) * Mathf::PI * 0.5f;
    Vector3 p{std::cos(a) * 1.5f, 0, std::sin(a) * 1.5f};
    b.Frustum(p, p + Vector3{0, 0.6f, 0}, 0.06f, 0.04f, 5);
  }
}

void Finish(MeshBuilder& b, ModelData& m) {
  m.coat = Hex("#D23C3C");
  b.tint = true;
  b.color = m.coat;
  for (float x : {-2.0f, 2.0f})
    b.Frustum({x, 0, 0}, {x, 3.0f, 0}, 0.09f, 0.08f, 6);
  b.tint = false;
  for (int i = 0; i < 8; ++i)
    for (int row = 0; row < 2; ++row) {
      b.color = (i + row) % 2 ? Hex("#111111") : Hex("#F5F5F5");
      b.Box({-1.75f + static_cast<float>(i) * 0.5f, 2.85f - static_cast<float>(row) * 0.3f, 0},
            {0.5f, 0.3f, 0.05f});
    }
}

void Meat(MeshBuilder& b, ModelData& m) {
  m.coat = Hex("#A8362E");
  b.tint = true;
  b.color = m.coat;
  b.Rock({0, 0.18f, 0}, {0.32f, 0.18f, 0.24f}, 0.2f, 31);
  b.tint = false;
  b.color = Hex("#EFE8D8");
  b.Frustum({-0.45f, 0.2f, 0}, {0.45f, 0.2f, 0}, 0.05f, 0.05f, 5);
  for (float x : {-0.45f, 0.45f})
    b.Ellipsoid({x, 0.2f, 0}, {0.07f, 0.08f, 0.08f}, 5, 3);
}

void Cave(MeshBuilder& b, ModelData& m) {
  m.coat = Hex("#6F6A63");
  b.tint = true;
  b.color = m.coat;
  b.Rock({0, 1.0f, 0}, {3.0f, 2.2f, 2.8f}, 0.15f, 41);
  b.tint = false;
  b.color = Hex("#141210");
  b.Ellipsoid({0, 0.7f, 2.45f}, {1.1f, 1.0f, 0.55f}, 8, 4);
}

void Box(MeshBuilder& b, ModelData& m) {
  m.coat = Hex("#BFBFBF");
  b.tint = true;
  b.color = m.coat;
  b.Box({0, 0, 0}, {1, 1, 1});
}

void Sphere(MeshBuilder& b, ModelData& m) {
  m.coat = Hex("#BFBFBF");
  b.tint = true;
  b.color = m.coat;
  b.Ellipsoid({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 10, 6);
}

void Cylinder(MeshBuilder& b, ModelData& m) {
  m.coat = Hex("#BFBFBF");
  b.tint = true;
  b.color = m.coat;
  b.Frustum({0, -1, 0}, {0, 1, 0}, 0.5f, 0.5f, 10);
}

void Plane(MeshBuilder& b, ModelData& m) {
  m.coat = Hex("#BFBFBF");
  b.tint = true;
  b.color = m.coat;
  b.Quad({-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {0, -1, 0});
}

const std::pair<const char*, PropFn> kProps[] = {
    {"TreePine", TreePine},
    {"TreeJungle", TreeJungle},
    {"RockSnow", RockSnow},
    {"RockJungle", RockJungle},
    {"Bush", Bush},
    {"WayPoint", WayPoint},
    {"DropPoint", DropPoint},
    {"Finish", Finish},
    {"Meat", Meat},
    {"Cave", Cave},
    {"Box", Box},
    {"Sphere", Sphere},
    {"Cylinder", Cylinder},
    {"Plane", Plane},
};

std::unique_ptr<ModelData> BuildProp(const char* name, const PropFn& fn, float detail) {
  auto m = std::make_unique<ModelData>();
  m->name = name;
  MeshBuilder b;
  b.detail = detail;
  fn(b, *m);
  m->vertices = b.Take();
  m->bones = {{"Root", -1, {0, 0, 0}}};
  return m;
}

void ComputeBounds(ModelData& m) {
  if (m.vertices.empty()) return;
  m.boundsMin = m.boundsMax = {m.vertices[0].px, m.vertices[0].py, m.vertices[0].pz};
  for (const MeshVertex& v : m.vertices) {
    m.boundsMin = {std::min(m.boundsMin.x, v.px), std::min(m.boundsMin.y, v.py),
                   std::min(m.boundsMin.z, v.pz)};
    m.boundsMax = {std::max(m.boundsMax.x, v.px), std::max(m.boundsMax.y, v.py),
                   std::max(m.boundsMax.z, v.pz)};
  }
}

std::map<std::string, std::unique_ptr<ModelData>, std::less<>>& Cache() {
  static std::map<std::string, std::unique_ptr<ModelData>, std::less<>> cache;
  return cache;
}

}  // namespace

const ModelData* ModelLibrary::Find(std::string_view name) {
  auto& cache = Cache();
  if (auto it = cache.find(name); it != cache.end()) return it->second.get();
  std::unique_ptr<ModelData> built;
  // The coarse copy comes from the same code with fewer segments.
  constexpr float kCoarse = 0.5f;
  for (const AnimalKind& s : kAnimals)
    if (name == s.name) {
      built = BuildAnimal(s, 1);
      built->coarse = BuildAnimal(s, kCoarse)->vertices;
    }
  if (!built)
    for (const auto& [propName, fn] : kProps)
      if (name == propName) {
        built = BuildProp(propName, fn, 1);
        built->coarse = BuildProp(propName, fn, kCoarse)->vertices;
      }
  if (!built) return nullptr;
  ComputeBounds(*built);
  const ModelData* raw = built.get();
  cache.emplace(std::string(name), std::move(built));
  return raw;
}

ModelDetail ModelLibrary::DetailFor(float radius, float distance, float pixelsPerUnit) {
  if (distance <= 1e-4f) return ModelDetail::Full;  // the camera is inside it
  const float pixels = radius / distance * pixelsPerUnit;
  if (pixels < kHiddenBelowPixels) return ModelDetail::Hidden;
  if (pixels < kCoarseBelowPixels) return ModelDetail::Coarse;
  return ModelDetail::Full;
}

const std::vector<std::string>& ModelLibrary::Names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const AnimalKind& s : kAnimals)
      out.push_back(s.name);
    for (const auto& p : kProps)
      out.push_back(p.first);
    return out;
  }();
  return names;
}

}  // namespace platform

// Building models from their recipes. Animals share one four-legged build; each body part
// has its own builder, and all of them read the same frame of reference (where the body,
// hips, neck, skull, muzzle and tail sit), worked out once from the recipe's proportions.
#include "platform/render/internal/ModelBuilder.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr int kBody = 0, kNeck = 1, kHead = 2, kTail = 3, kLegFL = 4, kLegFR = 5, kLegBL = 6,
              kLegBR = 7;
constexpr int kLegBones[4] = {kLegFL, kLegFR, kLegBL, kLegBR};
constexpr int kTailSegments = 4, kTrunkSegments = 5;
const char* const kBoneNames[8] = {"Body",  "Neck",  "Head",  "Tail",
                                   "LegFL", "LegFR", "LegBL", "LegBR"};

// Point on the body's ellipsoid at height fraction `v` (-1 bottom .. 1 top) and length
// fraction `u` (-1 rump .. 1 chest), on the side `side` (-1 left, 1 right).
Vector3 OnEllipsoid(Vector3 c, Vector3 r, float u, float v, float side) {
  float z = u * r.z;
  float ring = std::sqrt(std::max(0.0f, 1.0f - u * u));
  float y = v * r.y * ring;
  float x = side * r.x * ring * std::sqrt(std::max(0.0f, 1.0f - v * v));
  return c + Vector3{x, y, z};
}

void AddPart(MeshBuilder& b, const ModelPart& p, Colour coat) {
  using Shape = ModelPart::Shape;
  b.tint = p.coat;
  b.colour = p.coat ? coat : p.colour;
  switch (p.shape) {
    case Shape::Frustum:
      b.Frustum(p.a, p.b, p.r0, p.r1, p.sides, p.caps);
      break;
    case Shape::Ellipsoid:
      b.Ellipsoid(p.a, p.b, p.sides, p.stacks, Quaternion::Euler(p.turn));
      break;
    case Shape::Rock:
      b.Rock(p.a, p.b, p.r0, p.seed);
      break;
    case Shape::Box:
      b.Box(p.a, p.b, Quaternion::Euler(p.turn));
      break;
    case Shape::Disc:
      b.Disc(p.a, p.r0, p.sides);
      break;
    case Shape::Triangle:
      b.TriangleFacingOut(p.corners[0], p.corners[1], p.corners[2], p.inside);
      break;
    case Shape::Quad:
      b.Quad(p.corners[0], p.corners[1], p.corners[2], p.corners[3], p.inside);
      break;
  }
}

class AnimalBuilder {
 public:
  AnimalBuilder(const AnimalRecipe& s, float detail) : s_(s) {
    b_.detail = detail;
    bodyY_ = s.legLen + s.bodyH * 0.25f;
    bodyC_ = {0, bodyY_, 0};
    bodyR_ = {s.bodyW * 0.5f, s.bodyH * 0.5f, s.length * 0.5f};
    const float legX = bodyR_.x * 0.62f, legZ = bodyR_.z * 0.62f;
    hips_[0] = {-legX, bodyY_, legZ};
    hips_[1] = {legX, bodyY_, legZ};
    hips_[2] = {-legX, bodyY_, -legZ};
    hips_[3] = {legX, bodyY_, -legZ};
    const float up = s.neckUp * Mathf::Deg2Rad;
    neckBase_ = bodyC_ + Vector3{0, bodyR_.y * 0.35f, bodyR_.z * 0.8f};
    neckTip_ = neckBase_ + Vector3{0, std::sin(up), std::cos(up)} * s.neckLen;
    skull_ = neckTip_ + Vector3{0, s.headH * 0.15f, s.headLen * 0.15f};
    switch (s.muzzleShape) {
      case AnimalRecipe::Muzzle::Short:  // a cat's face: the nose just ahead of the eyes
        snout_ = skull_ + Vector3{0, -s.headH * 0.18f, s.headLen * 0.56f};
        break;
      case AnimalRecipe::Muzzle::Flat:  // long jaws level with the skull
        snout_ = skull_ + Vector3{0, -s.headH * 0.1f, s.headLen * 0.92f};
        break;
      default:
        snout_ = skull_ + Vector3{0, -s.headH * 0.25f, s.headLen * 0.7f};
        break;
    }
    // The tail droops as the recipe says, but its tip stays clear of the ground.
    // A thick tail starts further in, so its root stays inside the body.
    tailBase_ = bodyC_ + Vector3{0, bodyR_.y * 0.3f, -bodyR_.z * 0.92f + s.tailR * 0.5f};
    tipRoom_ =
        s.tail == AnimalRecipe::Tail::Tuft ? s.tailR * 2.6f + 0.08f : s.tailR * s.tailTip + 0.05f;
    // A tail that would reach the ground droops less, as little less as will do.
    float droop = s.tailDroop * Mathf::Deg2Rad;
    if (TailLowest(droop) < tipRoom_) {
      float lo = -Mathf::PI * 0.5f, hi = droop;  // lo: straight back and up, clear
      for (int i = 0; i < 24; ++i) {
        const float mid = (lo + hi) * 0.5f;
        (TailLowest(mid) < tipRoom_ ? hi : lo) = mid;
      }
      droop = lo;
    }
    TailJoints(droop, tail_);
    tailTip_ = tail_[kTailSegments];
    TrunkPath();
  }

  // The tail's joints for a droop (radians below level at the root): four segments, each
  // turned up by a quarter of the curl from the one before.
  void TailJoints(float droop, Vector3 (&out)[kTailSegments + 1]) const {
    out[0] = tailBase_;
    for (int k = 0; k < kTailSegments; ++k) {
      const float a = -droop + s_.tailCurl * Mathf::Deg2Rad * (static_cast<float>(k) + 0.5f) /
                                   static_cast<float>(kTailSegments);
      out[k + 1] = out[k] + Vector3{0, std::sin(a), -std::cos(a)} *
                                (s_.tailLen / static_cast<float>(kTailSegments));
    }
  }
  // The lowest of the tail's joints for a droop (the tip, unless it curls up past level).
  float TailLowest(float droop) const {
    Vector3 j[kTailSegments + 1];
    TailJoints(droop, j);
    float low = j[0].y;
    for (const Vector3& p : j)
      low = std::min(low, p.y);
    return low;
  }

  std::unique_ptr<ModelData> Build(const std::string& name, const std::vector<ModelPart>& extra) {
    Body();
    Markings();
    Legs();
    Neck();
    Head();
    Ears();
    Headgear();
    Trunk();
    Tail();
    for (const ModelPart& p : extra) {
      b_.bone = BoneNamed(p.bone);
      AddPart(b_, p, s_.coat);
    }
    auto m = std::make_unique<ModelData>();
    m->name = name;
    m->animal = true;
    m->coat = s_.coat;
    m->vertices = b_.Take();
    Rig(*m);
    return m;
  }

 private:
  // The next faces: on `bone`, in the coat colour (a renderer's colour replaces it) or in a
  // fixed colour.
  void Coat(int bone) {
    b_.bone = bone;
    b_.tint = true;
    b_.colour = s_.coat;
  }
  void Paint(int bone, Colour c) {
    b_.bone = bone;
    b_.tint = false;
    b_.colour = c;
  }
  static int BoneNamed(const std::string& name) {
    for (int i = 0; i < 8; ++i)
      if (name == kBoneNames[i]) return i;
    return kBody;
  }

  void Body() {
    Coat(kBody);
    b_.Ellipsoid(bodyC_, bodyR_, 8, 5);
  }

  // A band just outside the body's ellipsoid between length fractions u0 and u1 (-1 rump ..
  // 1 chest), from under one flank over the back to under the other.
  void BodyBand(float u0, float u1) {
    constexpr int kSegments = 10;
    constexpr float kLow = 0.3f * Mathf::PI;  // how far under the flank's middle it reaches
    const float out = 1.04f;                  // over the body's flat facets
    const auto at = [&](float u, float a) {
      const float ring = std::sqrt(std::max(0.0f, 1.0f - u * u)) * out;
      return bodyC_ +
             Vector3{bodyR_.x * ring * std::cos(a), bodyR_.y * ring * std::sin(a), u * bodyR_.z};
    };
    for (int k = 0; k < kSegments; ++k) {
      const float a0 = -kLow + (Mathf::PI + 2 * kLow) * static_cast<float>(k) / kSegments;
      const float a1 = -kLow + (Mathf::PI + 2 * kLow) * static_cast<float>(k + 1) / kSegments;
      const Vector3 inside = bodyC_ + Vector3{0, 0, (u0 + u1) * 0.5f * bodyR_.z};
      b_.Quad(at(u0, a0), at(u0, a1), at(u1, a1), at(u1, a0), inside);
    }
  }

  // Scutes, stripes and spots on the body.
  void Markings() {
    if (s_.scutes) {
      // Two rows of ridges along the back.
      Paint(kBody, s_.accent);
      for (int i = 0; i < 7; ++i) {
        float u = -0.8f + static_cast<float>(i) * 0.26f;
        for (float side : {-1.0f, 1.0f}) {
          Vector3 p = OnEllipsoid(bodyC_, bodyR_, u, 0.92f, side * 0.35f);
          b_.Frustum(p - Vector3{0, 0.02f, 0}, p + Vector3{0, 0.07f, 0}, 0.05f, 0, 4);
        }
      }
    }
    if (s_.stripes) {
      // Bands over the back and down the flanks, as wide as the coat between them.
      Paint(kBody, s_.accent);
      for (int i = 0; i < 11; ++i) {
        const float u = -0.86f + static_cast<float>(i) * 0.165f;
        BodyBand(u, u + 0.08f);
      }
    }
    if (s_.spots) {
      // Dark rosettes on the back and flanks, flat on the body's surface.
      Paint(kBody, s_.accent);
      const float spots[][3] = {{-0.6f, 0.5f, 1},   {-0.2f, 0.6f, 1},   {0.25f, 0.55f, 1},
                                {0.6f, 0.45f, 1},   {-0.45f, 0.1f, 1},  {0.05f, 0.15f, 1},
                                {0.45f, 0.05f, 1},  {-0.6f, 0.5f, -1},  {-0.2f, 0.6f, -1},
                                {0.25f, 0.55f, -1}, {0.6f, 0.45f, -1},  {-0.45f, 0.1f, -1},
                                {0.05f, 0.15f, -1}, {0.45f, 0.05f, -1}, {0.0f, 0.98f, 1},
                                {-0.5f, 0.97f, 1},  {0.5f, 0.97f, 1}};
      for (const auto& sp : spots) {
        Vector3 p = OnEllipsoid(bodyC_, bodyR_, sp[0], sp[1], sp[2]);
        Vector3 n = Vector3{(p.x - bodyC_.x) / (bodyR_.x * bodyR_.x),
                            (p.y - bodyC_.y) / (bodyR_.y * bodyR_.y),
                            (p.z - bodyC_.z) / (bodyR_.z * bodyR_.z)}
                        .normalized();
        b_.Ellipsoid(p, {0.05f, 0.04f, 0.012f}, 4, 2, Quaternion::LookRotation(n));
      }
    }
  }

  // Where leg `i` bends at rest, hip to foot: a front leg straight down with the elbow a
  // little back; a hind leg with the knee forward and the hock back, the way a runner's
  // hind legs fold; a sprawling leg out to the side, then down.
  int LegJoints(int i, Vector3 (&j)[4]) const {
    const Vector3 hip = hips_[i];
    Vector3 foot{hip.x, 0.0f, hip.z};
    const float h = hip.y;
    if (s_.splayedLegs) {
      foot.x *= 1.9f;  // sprawling, as a crocodile stands
      j[0] = hip;
      j[1] = {foot.x, h * 0.8f, hip.z};
      j[2] = foot;
      return 3;
    }
    if (s_.bigHindLegs && i >= 2) foot.z += s_.length * 0.15f;
    j[0] = hip;
    if (i < 2) {
      j[1] = Vector3::Lerp(hip, foot, 0.5f) + Vector3{0, 0, -0.04f * h};
      j[2] = foot;
      return 3;
    }
    if (s_.straightLegs) {  // pillars, as an elephant stands
      j[1] = Vector3::Lerp(hip, foot, 0.5f) + Vector3{0, 0, 0.03f * h};
      j[2] = foot;
      return 3;
    }
    j[1] = Vector3::Lerp(hip, foot, 0.42f) + Vector3{0, 0, 0.1f * h};
    j[2] = foot + Vector3{0, 0.3f * h, -0.09f * h};
    j[3] = foot;
    return 4;
  }

  // Four legs: hips at the body's middle, feet on the ground; coat above the knee, with a
  // shoulder or haunch where the recipe gives one.
  void Legs() {
    for (int i = 0; i < 4; ++i) {
      Vector3 j[4];
      const int n = LegJoints(i, j);
      const Vector3 foot = j[n - 1];
      float r0 = s_.legR;
      if (s_.bigHindLegs && i >= 2) r0 *= 1.8f;
      if (s_.thighR > 0) {
        // Shoulders sit higher and further in than the haunches.
        const float t = s_.thighR;
        Coat(kLegBones[i]);
        const Vector3 c = hips_[i] + Vector3{i < 2 ? -hips_[i].x * 0.12f : 0.0f,
                                             i < 2 ? t * 0.05f : -t * 0.2f, 0};
        b_.Ellipsoid(c, {t * 0.72f, t * 1.2f, t * 1.05f}, 6, 4,
                     Quaternion::Euler(i < 2 ? -12.0f : 10.0f, 0, 0));
      }
      Coat(kLegBones[i]);
      b_.Frustum(j[0] + Vector3{0, s_.legR, 0}, j[1], r0 * 1.2f, r0 * 0.8f, 5, false);
      Paint(kLegBones[i], s_.legs);
      const float rEnd = r0 * 0.6f;
      for (int k = 1; k + 1 < n; ++k) {
        const Vector3 to = k + 2 == n ? foot + Vector3{0, s_.legR * 0.6f, 0} : j[k + 1];
        const float ra = Mathf::Lerp(r0 * 0.8f, rEnd, static_cast<float>(k - 1) / (n - 2));
        const float rb = Mathf::Lerp(r0 * 0.8f, rEnd, static_cast<float>(k) / (n - 2));
        // Reaching a little back past the joint, so a bent leg shows no gap there.
        const Vector3 back = (j[k] - j[k - 1]).normalized() * (ra * 0.6f);
        b_.Frustum(j[k] - back, to, ra, rb, 5, false);
      }
      if (s_.stripes) {
        // Bands all the way down the leg, just outside it.
        Paint(kLegBones[i], s_.accent);
        for (int k = 0; k + 1 < n; ++k)
          for (float t : {0.25f, 0.7f}) {
            const Vector3 p = Vector3::Lerp(j[k], j[k + 1], t);
            const Vector3 d = (j[k + 1] - j[k]).normalized() * 0.045f;
            const float r = (k == 0 ? r0 * (1.2f - 0.4f * t) : r0 * 0.8f) * 1.12f;
            b_.Frustum(p, p + d, r, r * 0.97f, 5, false);
          }
      }
      Paint(kLegBones[i], s_.feet);
      if (s_.paws)  // soft round paws, a little ahead of the leg
        b_.Ellipsoid(foot + Vector3{0, s_.legR * 0.45f, s_.legR * 0.35f},
                     {r0 * 0.75f, s_.legR * 0.45f, r0 * 1.0f}, 6, 3);
      else  // hooves and the like
        b_.Box(foot + Vector3{0, s_.legR * 0.3f, s_.legR * 0.2f},
               {r0 * 1.3f, s_.legR * 0.6f, r0 * 1.6f});
    }
  }

  // The neck rises forward from the front of the body; a mane and stripes go on it.
  void Neck() {
    Coat(kNeck);
    b_.Frustum(neckBase_, neckTip_, s_.neckR * 1.15f, s_.neckR * 0.9f, 6, false);
    const Vector3 dir = (neckTip_ - neckBase_).normalized();
    if (s_.mane) {
      Paint(kNeck, s_.accent);
      Vector3 top = Vector3::Cross(dir, Vector3::right()).normalized();
      if (top.y < 0) top = -top;
      Vector3 mid = (neckBase_ + neckTip_) * 0.5f + top * (s_.neckR * 0.85f);
      b_.Box(mid, {0.04f, 0.09f, s_.neckLen * 1.05f}, Quaternion::LookRotation(dir, top));
    }
    if (s_.stripes) {
      Paint(kNeck, s_.accent);
      for (float t : {0.08f, 0.3f, 0.52f, 0.74f}) {
        Vector3 p = Vector3::Lerp(neckBase_, neckTip_, t);
        const float r = s_.neckR * (1.15f - 0.25f * t) * 1.08f;
        b_.Frustum(p, p + dir * 0.06f, r, r * 0.98f, 6, false);
      }
    }
  }

  // A skull and a muzzle as the recipe shapes it, eyes and a nose.
  void Head() {
    using Muzzle = AnimalRecipe::Muzzle;
    const float w = s_.headW, h = s_.headH, l = s_.headLen;
    const float eyeSize = 0.03f * (0.5f + h);
    Vector3 eye{w * 0.42f, h * 0.12f, l * 0.18f};  // the right eye, from the skull
    switch (s_.muzzleShape) {
      case Muzzle::Short: {
        // A round skull; whisker pads and a chin under a short bridge, the nose on top.
        Coat(kHead);
        b_.Ellipsoid(skull_, {w * 0.5f, h * 0.5f, l * 0.45f}, 7, 5);
        b_.Ellipsoid(skull_ + Vector3{0, h * 0.02f, l * 0.32f}, {w * 0.2f, h * 0.2f, l * 0.22f}, 6,
                     3);
        Paint(kHead, s_.muzzle);
        for (float side : {-1.0f, 1.0f})
          b_.Ellipsoid(skull_ + Vector3{side * w * 0.13f, -h * 0.2f, l * 0.4f},
                       {w * 0.16f, h * 0.15f, l * 0.16f}, 6, 3);
        b_.Ellipsoid(skull_ + Vector3{0, -h * 0.36f, l * 0.3f}, {w * 0.14f, h * 0.1f, l * 0.14f}, 5,
                     3);
        eye = {w * 0.24f, h * 0.1f, l * 0.39f};
        break;
      }
      case Muzzle::Flat: {
        // A low skull and long flat jaws, eyes raised on its top.
        Coat(kHead);
        b_.Ellipsoid(skull_, {w * 0.5f, h * 0.5f, l * 0.32f}, 7, 4);
        Paint(kHead, s_.muzzle);
        b_.Ellipsoid(skull_ + Vector3{0, -h * 0.12f, l * 0.45f}, {w * 0.36f, h * 0.3f, l * 0.5f}, 7,
                     4);
        b_.Ellipsoid(snout_ + Vector3{0, h * 0.06f, -l * 0.04f}, {w * 0.22f, h * 0.2f, l * 0.08f},
                     5, 3);
        Coat(kHead);
        for (float side : {-1.0f, 1.0f})
          b_.Ellipsoid(skull_ + Vector3{side * w * 0.24f, h * 0.42f, l * 0.08f},
                       {w * 0.13f, h * 0.18f, l * 0.1f}, 5, 3);
        eye = {w * 0.24f, h * 0.55f, l * 0.12f};
        break;
      }
      default:
        Coat(kHead);
        b_.Ellipsoid(skull_, {w * 0.5f, h * 0.5f, l * 0.35f}, 7, 4);
        Paint(kHead, s_.muzzle);
        b_.Frustum(skull_ + Vector3{0, -h * 0.05f, l * 0.1f}, snout_, h * 0.38f, h * 0.26f, 6);
        break;
    }
    Paint(kHead, s_.eyes);
    for (float side : {-1.0f, 1.0f})
      b_.Box(skull_ + Vector3{side * eye.x, eye.y, eye.z}, Vector3{1, 1, 1} * eyeSize);
    if (s_.muzzleShape == Muzzle::Short)  // a small nose on top of the whisker pads
      b_.Box(snout_ + Vector3{0, h * 0.1f, -l * 0.02f}, Vector3{w * 0.2f, h * 0.09f, l * 0.08f},
             Quaternion::Euler(20, 0, 0));
    else
      b_.Box(snout_ + Vector3{0, 0.01f, 0.0f}, Vector3{0.05f, 0.04f, 0.02f} * (0.5f + h * 2));
  }

  void Ears() {
    using Ears = AnimalRecipe::Ears;
    if (s_.ears == Ears::None) return;
    Coat(kHead);
    for (float side : {-1.0f, 1.0f}) {
      Vector3 base =
          skull_ + Vector3{side * s_.headW * 0.32f, s_.headH * 0.38f, -s_.headLen * 0.1f};
      switch (s_.ears) {
        case Ears::Long: {
          const float e = s_.earSize > 0 ? s_.earSize : s_.headH * 1.8f;
          b_.Ellipsoid(base + Vector3{side * 0.01f, e * 0.39f, -0.02f}, {0.03f, e * 0.5f, 0.05f}, 5,
                       3);
          break;
        }
        case Ears::Round: {
          const float e = s_.earSize > 0 ? s_.earSize : 0.1f * (0.6f + s_.headH * 1.5f);
          b_.Ellipsoid(base + Vector3{0, e * 0.3f, 0}, Vector3{e * 0.5f, e * 0.5f, e * 0.2f}, 5, 3,
                       Quaternion::Euler(-10, side * 20.0f, side * -15.0f));
          break;
        }
        case Ears::Flap: {
          // Big flat ears hanging from the sides of the head, turned a little out.
          const float e = s_.earSize > 0 ? s_.earSize : s_.headH * 1.1f;
          // Out past the neck, which may be the wider.
          // Fanned out: the front edge by the head, the back edge well out to the side.
          const float x = std::max(s_.headW * 0.5f, s_.neckR * 0.95f) + e * 0.24f;
          b_.Ellipsoid(skull_ + Vector3{side * x, -e * 0.08f, -s_.headLen * 0.12f - e * 0.12f},
                       {e * 0.07f, e * 0.52f, e * 0.45f}, 7, 4,
                       Quaternion::Euler(0, side * -48.0f, side * 6.0f));
          break;
        }
        default: {
          const float e = s_.earSize > 0 ? s_.earSize : s_.headH * 0.35f;
          b_.Frustum(base, base + Vector3{side * s_.headW * 0.4f, e, -0.02f}, s_.headH * 0.16f, 0,
                     4);
          break;
        }
      }
    }
  }

  // What grows from the head: a beard, antlers, curved horns, horns on the nose.
  void Headgear() {
    Paint(kHead, s_.accent);
    if (s_.beard) {
      Vector3 chin = snout_ + Vector3{0, -s_.headH * 0.22f, -s_.headLen * 0.15f};
      b_.Frustum(chin, chin + Vector3{0, -0.12f, -0.02f}, 0.035f, 0, 4);
    }
    if (s_.antlers)
      for (float side : {-1.0f, 1.0f}) {
        Vector3 base = skull_ + Vector3{side * s_.headW * 0.22f, s_.headH * 0.45f, 0};
        Vector3 mid = base + Vector3{side * 0.12f, 0.22f, -0.06f};
        Vector3 top = mid + Vector3{side * 0.08f, 0.22f, -0.08f};
        b_.Frustum(base, mid, 0.025f, 0.02f, 4);
        b_.Frustum(mid, top, 0.02f, 0.008f, 4);
        Vector3 tine = Vector3::Lerp(base, mid, 0.5f);
        b_.Frustum(tine, tine + Vector3{0, 0.12f, 0.1f}, 0.016f, 0.005f, 4);
        b_.Frustum(mid, mid + Vector3{0, 0.14f, 0.08f}, 0.016f, 0.005f, 4);
      }
    if (s_.curvedHorns)
      for (float side : {-1.0f, 1.0f}) {
        // Ridged horns that sweep up and back in four segments.
        Vector3 p = skull_ + Vector3{side * s_.headW * 0.2f, s_.headH * 0.42f, 0.02f};
        float r = 0.04f;
        for (int k = 0; k < 4; ++k) {
          float a = (30.0f + 35.0f * static_cast<float>(k)) * Mathf::Deg2Rad;
          Vector3 q = p + Vector3{side * 0.02f, std::cos(a) * 0.13f, -std::sin(a) * 0.13f};
          b_.Frustum(p, q, r, r * 0.78f, 5);
          p = q;
          r *= 0.78f;
        }
      }
    if (s_.noseHorns) {
      Vector3 front = snout_ + Vector3{0, s_.headH * 0.18f, -s_.headLen * 0.05f};
      b_.Frustum(front, front + Vector3{0, 0.38f, 0.08f}, 0.1f, 0, 6);
      Vector3 back = front + Vector3{0, 0.05f, -s_.headLen * 0.25f};
      b_.Frustum(back, back + Vector3{0, 0.2f, 0.02f}, 0.07f, 0, 5);
    }
  }

  // The trunk's joints at rest: from the muzzle forward and down, hanging straight in the
  // middle, its end curling forward by the recipe's curl; never down to the ground.
  void TrunkPath() {
    if (!s_.trunk) return;
    const float len = s_.trunkLen > 0 ? s_.trunkLen : s_.headH * 1.3f;
    const float pitch[kTrunkSegments] = {35, 60, 85, 90, 90};  // degrees below level
    trunk_[0] = snout_;
    for (int k = 0; k < kTrunkSegments; ++k) {
      // The last two segments share the curl.
      const float p = (pitch[k] - (k >= kTrunkSegments - 2
                                       ? s_.trunkCurl * (k == kTrunkSegments - 1 ? 1.0f : 0.5f)
                                       : 0.0f)) *
                      Mathf::Deg2Rad;
      trunk_[k + 1] = trunk_[k] + Vector3{0, -std::sin(p), std::cos(p)} *
                                      (len / static_cast<float>(kTrunkSegments));
    }
    const float lowest = TrunkRadius(kTrunkSegments) + 0.05f;
    const float drop = snout_.y - trunk_[kTrunkSegments].y;
    if (trunk_[kTrunkSegments].y < lowest && drop > 1e-4f) {
      const float k = std::max(0.0f, (snout_.y - lowest) / drop);
      for (Vector3& p : trunk_)
        p = snout_ + (p - snout_) * k;
    }
  }
  float TrunkRadius(int joint) const {
    const float r = s_.trunkR > 0 ? s_.trunkR : s_.headH * 0.22f;
    return r * (1.0f - 0.55f * static_cast<float>(joint) / kTrunkSegments);
  }

  // A trunk hanging from the muzzle, narrowing to its end, and curved tusks beside it.
  void Trunk() {
    if (!s_.trunk) return;
    Coat(kHead);
    for (int k = 0; k < kTrunkSegments; ++k) {
      // Each segment reaches a little past its joints, so the bends show no gaps.
      const Vector3 d = (trunk_[k + 1] - trunk_[k]).normalized() * (TrunkRadius(k + 1) * 0.4f);
      b_.Frustum(k ? trunk_[k] - d : trunk_[k],
                 k + 1 < kTrunkSegments ? trunk_[k + 1] + d : trunk_[k + 1], TrunkRadius(k),
                 TrunkRadius(k + 1), 6, k == kTrunkSegments - 1);
    }
    Paint(kHead, s_.accent);
    for (float side : {-1.0f, 1.0f}) {
      const float l = s_.headH * 0.4f;
      const Vector3 t0 = snout_ + Vector3{side * s_.headW * 0.22f, -s_.headH * 0.15f, -0.1f};
      const Vector3 t1 = t0 + Vector3{side * 0.04f, -0.75f, 0.45f} * l;
      const Vector3 t2 = t1 + Vector3{side * 0.03f, -0.1f, 0.7f} * l;
      b_.Frustum(t0, t1, 0.07f, 0.045f, 5, false);
      b_.Frustum(t1, t2, 0.045f, 0.008f, 5);
    }
  }

  void Tail() {
    using Tail = AnimalRecipe::Tail;
    if (s_.tail == Tail::Puff) {
      Paint(kTail, s_.accent);
      b_.Ellipsoid(tailBase_ + (tailTip_ - tailBase_) * 0.5f,
                   Vector3{1, 1, 1} * (s_.tailLen * 0.5f + s_.tailR), 5, 3);
      return;
    }
    const auto radius = [&](float t) { return s_.tailR * (1.0f - (1.0f - s_.tailTip) * t); };
    Coat(kTail);
    for (int k = 0; k < kTailSegments; ++k) {
      const float t0 = static_cast<float>(k) / kTailSegments;
      const float t1 = static_cast<float>(k + 1) / kTailSegments;
      const Vector3 d = (tail_[k + 1] - tail_[k]).normalized() * (radius(t1) * 0.4f);
      b_.Frustum(k ? tail_[k] - d : tail_[k],
                 k + 1 < kTailSegments ? tail_[k + 1] + d : tail_[k + 1], radius(t0), radius(t1), 5,
                 k == kTailSegments - 1);
    }
    if (s_.tail == Tail::Tuft) {
      Paint(kTail, s_.accent);
      b_.Ellipsoid(tailTip_, Vector3{1, 1.6f, 1} * (s_.tailR * 1.6f + 0.03f), 5, 3);
    }
    if (s_.spots || s_.stripes) {
      Paint(kTail, s_.accent);  // rings round a spotted or striped tail
      for (float t : {0.35f, 0.6f, 0.85f}) {
        const float f = t * kTailSegments;
        const int k = std::min(static_cast<int>(f), kTailSegments - 1);
        const Vector3 d = (tail_[k + 1] - tail_[k]).normalized();
        const Vector3 p = Vector3::Lerp(tail_[k], tail_[k + 1], f - static_cast<float>(k));
        const float rr = radius(t) * 1.12f;
        b_.Frustum(p, p + d * 0.06f, rr, rr, 5, false);
      }
    }
    if (s_.scutes) {
      // A row of ridges down the top of the tail, smaller towards its end.
      Paint(kTail, s_.accent);
      for (int k = 0; k < kTailSegments; ++k) {
        const float t = (static_cast<float>(k) + 0.5f) / kTailSegments;
        const Vector3 p =
            Vector3::Lerp(tail_[k], tail_[k + 1], 0.5f) + Vector3{0, radius(t) * 0.85f, 0};
        const float r = radius(t) * 0.45f + 0.01f;
        b_.Frustum(p, p + Vector3{0, r * 1.4f, 0}, r, 0, 4);
      }
    }
  }

  // The bones the poses turn, and what the poses must know of the build.
  void Rig(ModelData& m) const {
    m.bones = {{"Body", -1, bodyC_},       {"Neck", kBody, neckBase_}, {"Head", kNeck, neckTip_},
               {"Tail", kBody, tailBase_}, {"LegFL", kBody, hips_[0]}, {"LegFR", kBody, hips_[1]},
               {"LegBL", kBody, hips_[2]}, {"LegBR", kBody, hips_[3]}};
    AnimalRig& rig = m.rig;
    rig.body = kBody, rig.neck = kNeck, rig.head = kHead, rig.tail = kTail;
    for (int i = 0; i < 4; ++i)
      rig.legs[i] = kLegBones[i];
    rig.hipHeight = bodyY_;
    rig.bodyRadius = bodyR_.x;
    rig.bellyHeight = bodyY_ - bodyR_.y;
    rig.neckUp = s_.neckUp;
    rig.length = s_.length + s_.headLen + s_.neckLen;
    for (const MeshVertex& v : m.vertices) {
      rig.frontZ = std::max(rig.frontZ, v.pz);
      rig.backZ = std::min(rig.backZ, v.pz);
    }
    rig.stride = Mathf::Clamp(1.0f / std::sqrt(std::max(s_.legLen, 0.05f)), 0.6f, 2.6f);
    // The lowest point of the head: the trunk's end, or under the muzzle.
    rig.snout = s_.trunk ? AnimalRig::Contact{kHead, trunk_[kTrunkSegments] -
                                                         Vector3{0, TrunkRadius(kTrunkSegments), 0}}
                         : AnimalRig::Contact{kHead, snout_ + Vector3{0, -s_.headH * 0.3f, 0}};
    rig.tailTip = {kTail, tailTip_ - Vector3{0, tipRoom_ - 0.05f, 0}};
    for (int i = 0; i < 4; ++i)
      rig.support.push_back({kLegBones[i], {hips_[i].x, 0, hips_[i].z}});
    for (float z : {-0.8f, 0.0f, 0.8f})
      rig.support.push_back({kBody, bodyC_ + Vector3{0, -bodyR_.y * 0.8f, bodyR_.z * z}});
  }

  const AnimalRecipe& s_;
  MeshBuilder b_;
  float bodyY_ = 0;  // height of the body's middle (and of the hips)
  Vector3 bodyC_, bodyR_, hips_[4], neckBase_, neckTip_, skull_, snout_, tailBase_, tailTip_;
  Vector3 tail_[kTailSegments + 1];    // the tail's joints, root to tip
  Vector3 trunk_[kTrunkSegments + 1];  // the trunk's joints, muzzle to end (with a trunk)
  float tipRoom_ = 0;                  // how far the tail's tip must stay above the ground
};

}  // namespace

std::unique_ptr<ModelData> BuildModel(const std::string& name, const ModelRecipe& recipe,
                                      float detail) {
  if (recipe.animal) return AnimalBuilder(recipe.build, detail).Build(name, recipe.parts);
  auto m = std::make_unique<ModelData>();
  m->name = name;
  m->coat = recipe.coat;
  m->hideBelowPixels = recipe.hideBelowPixels;
  MeshBuilder b;
  b.detail = detail;
  for (const ModelPart& p : recipe.parts)
    AddPart(b, p, recipe.coat);
  m->vertices = b.Take();
  m->bones = {{"Root", -1, {0, 0, 0}}};
  return m;
}

}  // namespace platform

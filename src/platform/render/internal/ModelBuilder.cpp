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
    snout_ = skull_ + Vector3{0, -s.headH * 0.25f, s.headLen * 0.7f};
    // The tail droops as the recipe says, but its tip stays clear of the ground.
    tailBase_ = bodyC_ + Vector3{0, bodyR_.y * 0.3f, -bodyR_.z * 0.92f};
    tipRoom_ = s.tail == AnimalRecipe::Tail::Tuft ? s.tailR * 2.6f + 0.08f : s.tailR + 0.05f;
    float droop = s.tailDroop * Mathf::Deg2Rad;
    if (std::sin(droop) * s.tailLen > tailBase_.y - tipRoom_)
      droop = std::asin(Mathf::Clamp((tailBase_.y - tipRoom_) / s.tailLen, -1.0f, 1.0f));
    tailTip_ = tailBase_ + Vector3{0, -std::sin(droop), -std::cos(droop)} * s.tailLen;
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
      // Bands round the body: thin discs a little larger than it, so only their rim shows.
      Paint(kBody, s_.accent);
      for (int i = 0; i < 11; ++i) {
        float u = -0.82f + static_cast<float>(i) * 0.164f;
        float ring = std::sqrt(1.0f - u * u);
        Vector3 c = bodyC_ + Vector3{0, 0, u * bodyR_.z};
        b_.Ellipsoid(c, {bodyR_.x * ring * 1.03f, bodyR_.y * ring * 1.03f, 0.045f}, 8, 2);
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

  // Four legs: hips at the body's middle, feet on the ground; coat above the knee.
  void Legs() {
    for (int i = 0; i < 4; ++i) {
      Vector3 hip = hips_[i];
      Vector3 foot{hip.x, 0.0f, hip.z};
      if (s_.splayedLegs) foot.x *= 1.9f;  // sprawling, as a crocodile stands
      float r0 = s_.legR;
      if (s_.bigHindLegs && i >= 2) {
        r0 *= 1.8f;
        foot.z += s_.length * 0.15f;
      }
      Vector3 knee = Vector3::Lerp(hip, foot, 0.5f);
      Coat(kLegBones[i]);
      b_.Frustum(hip + Vector3{0, s_.legR, 0}, knee, r0 * 1.2f, r0 * 0.8f, 5, false);
      Paint(kLegBones[i], s_.legs);
      b_.Frustum(knee, foot + Vector3{0, s_.legR * 0.6f, 0}, r0 * 0.8f, r0 * 0.6f, 5, false);
      if (s_.stripes)
        for (float t : {0.6f, 0.8f}) {  // bands round the lower leg, just outside it
          Paint(kLegBones[i], s_.accent);
          Vector3 p = Vector3::Lerp(hip, foot, t);
          b_.Frustum(p, p - Vector3{0, 0.04f, 0}, r0 * 0.85f, r0 * 0.8f, 5, false);
        }
      Paint(kLegBones[i], s_.feet);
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
      for (float t : {0.2f, 0.5f, 0.8f}) {
        Vector3 p = Vector3::Lerp(neckBase_, neckTip_, t);
        b_.Frustum(p, p + dir * 0.05f, s_.neckR * 1.08f, s_.neckR * 1.05f, 6, false);
      }
    }
  }

  // A skull, a muzzle pointing forward and a little down, eyes and a nose.
  void Head() {
    Coat(kHead);
    b_.Ellipsoid(skull_, {s_.headW * 0.5f, s_.headH * 0.5f, s_.headLen * 0.35f}, 7, 4);
    Paint(kHead, s_.muzzle);
    b_.Frustum(skull_ + Vector3{0, -s_.headH * 0.05f, s_.headLen * 0.1f}, snout_, s_.headH * 0.38f,
               s_.headH * 0.26f, 6);
    Paint(kHead, s_.eyes);
    for (float side : {-1.0f, 1.0f}) {
      Vector3 e = skull_ + Vector3{side * s_.headW * 0.42f, s_.headH * 0.12f, s_.headLen * 0.18f};
      b_.Box(e, Vector3{0.03f, 0.03f, 0.03f} * (0.5f + s_.headH));
    }
    b_.Box(snout_ + Vector3{0, 0.01f, 0.0f}, Vector3{0.05f, 0.04f, 0.02f} * (0.5f + s_.headH * 2));
  }

  void Ears() {
    using Ears = AnimalRecipe::Ears;
    if (s_.ears == Ears::None) return;
    Coat(kHead);
    for (float side : {-1.0f, 1.0f}) {
      Vector3 base =
          skull_ + Vector3{side * s_.headW * 0.32f, s_.headH * 0.38f, -s_.headLen * 0.1f};
      switch (s_.ears) {
        case Ears::Long:
          b_.Ellipsoid(base + Vector3{side * 0.01f, s_.headH * 0.7f, -0.02f},
                       {0.03f, s_.headH * 0.9f, 0.05f}, 5, 3);
          break;
        case Ears::Round:
          b_.Ellipsoid(base + Vector3{0, s_.headH * 0.08f, 0},
                       Vector3{0.05f, 0.05f, 0.025f} * (0.6f + s_.headH * 1.5f), 5, 3);
          break;
        default:
          b_.Frustum(base, base + Vector3{side * s_.headW * 0.4f, s_.headH * 0.35f, -0.02f},
                     s_.headH * 0.16f, 0, 4);
          break;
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

  // A trunk hanging from the muzzle in three segments, tusks, and the large flat ears.
  void Trunk() {
    if (!s_.trunk) return;
    Coat(kHead);
    Vector3 p = snout_;
    float r = s_.headH * 0.22f;
    const Vector3 steps[3] = {{0, -0.35f, 0.12f}, {0, -0.45f, 0.05f}, {0, -0.35f, 0.08f}};
    for (const Vector3& st : steps) {
      b_.Frustum(p, p + st, r, r * 0.8f, 6);
      p = p + st;
      r *= 0.8f;
    }
    Paint(kHead, s_.accent);
    for (float side : {-1.0f, 1.0f}) {
      Vector3 t = snout_ + Vector3{side * s_.headW * 0.25f, -s_.headH * 0.1f, -0.1f};
      b_.Frustum(t, t + Vector3{side * 0.05f, -0.3f, 0.4f}, 0.07f, 0.01f, 5);
    }
    Coat(kHead);
    for (float side : {-1.0f, 1.0f}) {
      Vector3 e = skull_ + Vector3{side * s_.headW * 0.62f, -s_.headH * 0.05f, -s_.headLen * 0.15f};
      b_.Ellipsoid(e, {0.05f, s_.headH * 0.55f, s_.headLen * 0.4f}, 6, 3,
                   Quaternion::Euler(0, side * -20.0f, 0));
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
    Coat(kTail);
    b_.Frustum(tailBase_, tailTip_, s_.tailR, s_.tailR * 0.45f, 5);
    if (s_.tail == Tail::Tuft) {
      Paint(kTail, s_.accent);
      b_.Ellipsoid(tailTip_, Vector3{1, 1.6f, 1} * (s_.tailR * 1.6f + 0.03f), 5, 3);
    }
    if (s_.spots) {
      Paint(kTail, s_.accent);  // rings round a spotted tail
      for (float t : {0.35f, 0.6f, 0.85f}) {
        Vector3 p = Vector3::Lerp(tailBase_, tailTip_, t);
        float rr = s_.tailR * (1.0f - 0.55f * t) * 1.08f;
        b_.Frustum(p, p + (tailTip_ - tailBase_).normalized() * 0.06f, rr, rr, 5, false);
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
    rig.stride = Mathf::Clamp(1.0f / std::sqrt(std::max(s_.legLen, 0.05f)), 0.6f, 2.6f);
    rig.snout = {kHead, snout_ + Vector3{0, -s_.headH * 0.3f, 0}};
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
  float tipRoom_ = 0;  // how far the tail's tip must stay above the ground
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

// Looking at the world, as the screen shows it or as the game keeps it.
#include "bot/Sight.h"

#include <cmath>
#include <cstdlib>

#include "bot/WorldView.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/MinimapIcon.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIService.h"

namespace morvak::bot {

using namespace platform;

namespace {

constexpr float kKeepSeconds = 2;      // frames older than this are dropped
constexpr float kHeadAhead = 1.4f;     // world units from the cat's centre to its head
constexpr float kChargeSpeed = 2.5f;   // world units a second towards the morvak: a charge
constexpr float kChargeWithin = 12;    // world units: charges farther off are not noticed
constexpr float kChargeMemory = 6;     // seconds an animal that charged counts as aggressive
constexpr float kStruckWithin = 4;     // world units: an animal this near when health drops
constexpr float kHealthDrop = 0.004f;  // health lost in one frame that shows on the bar
constexpr float kSeeThrough = 1.0f;    // world units short of the object a ray may stop

const char* const kPlaceTags[] = {"PickUp", "DirectionPoint", "DropPoint",
                                  "Finish", "FinishLine",     "Meat"};

Vector3 Flat(Vector3 v) {
  return {v.x, 0, v.z};
}

}  // namespace

bool Sight::InView(Vector3 at, const GameObject* go) const {
  Camera* camera = Camera::FindMain(view_.world());
  if (!camera) return false;
  const Vector2 screen = view_.world().GetService<UIService>().screenSize();
  const Vector3 p = camera->WorldToViewportPoint(at, screen.x / screen.y);
  if (!(p.z > camera->nearClipPlane && p.z < camera->farClipPlane && p.x >= 0 && p.x <= 1 &&
        p.y >= 0 && p.y <= 1))
    return false;
  // Hidden behind the ground or something solid: the first thing on the line from the camera,
  // past the morvak (what lies nearer the camera fades out), that is not the object itself.
  const Vector3 eye = camera->transform()->position();
  const Vector3 line = at - eye;
  const float distance = line.magnitude();
  const float clear = player_ ? Vector3::Distance(eye, player_->transform()->position()) : 0;
  RaycastHit hit;
  if (distance > kSeeThrough && Physics::Raycast(eye + line / distance * clear, line / distance,
                                                 hit, distance - clear - kSeeThrough)) {
    const Transform* t = hit.transform();
    const bool itself = t && go && (t == go->transform() || t->IsChildOf(go->transform()));
    const bool morvak =
        t && player_ && (t == player_->transform() || t->IsChildOf(player_->transform()));
    if (!itself && !morvak) return false;
  }
  return true;
}

bool Sight::Seen(GameObject* go, Vector3& at) const {
  at = go->transform()->position();
  if (how_ == View::World) return true;
  if (auto it = onMap_.find(go); it != onMap_.end()) {
    at = it->second;
    return true;
  }
  // An object is seen by its body, which stands on the ground: look half a metre up.
  return InView(at + Vector3{0, 0.5f, 0}, go);
}

void Sight::Look(float time, GameObject* player, Component* manager, Component* controller,
                 Component* input) {
  Frame f;
  f.time = time;
  player_ = player;
  const Frame* before = frames_.empty() ? nullptr : &frames_.back();
  if (player) {
    f.havePlayer = true;
    f.playerAt = player->transform()->position();
    f.playerForward = Flat(player->transform()->forward()).normalized();
  }
  if (GameObject* cam = view_.world().FindWithTag("MainCamera")) {
    const Vector3 forward = Flat(cam->transform()->forward()).normalized();
    if (forward != Vector3{}) f.cameraForward = forward;
  }
  f.alive = WorldView::FieldBool(controller, "isalive", true);
  f.eating = WorldView::FieldBool(input, "Eating", false);
  if (how_ == View::World) {
    f.health = WorldView::FieldFloat(controller, "PlayerHealth", before ? before->health : 1);
    GameObject* point = view_.FieldObject(controller, "AttackPoint");
    f.attackFrom = point ? point->transform()->position() : f.playerAt;
  } else {
    GameObject* bar = view_.FieldObject(manager, "HealthBar");
    Image* fill = bar && bar->activeInHierarchy() ? bar->GetComponent<Image>() : nullptr;
    f.health = fill ? fill->fillAmount() : (before ? before->health : 1);
    f.attackFrom = f.playerAt + f.playerForward * kHeadAhead;
    // The icons on the minimaps, where the map shows them.
    onMap_.clear();
    for (Minimap* map : view_.world().GetService<UIService>().Minimaps()) {
      const GameObject* centreObject = map->target.get();
      const Vector3 centre = centreObject ? centreObject->transform()->position() : Vector3{};
      for (const Minimap::IconView& icon : map->Icons()) {
        GameObject* go = icon.icon->gameObject();
        Vector3 at = go->transform()->position();
        if (icon.atBorder) {
          const Vector3 direction = Flat(at - centre).normalized();
          at = centre + direction * map->viewExtent();
        }
        onMap_[go] = at;
      }
    }
  }
  f.ok = view_.ButtonCalling("MorvakGameManager", "ButtonMethods", "Ok");
  f.drop = view_.ButtonOn(view_.FieldObject(controller, "DropButton"));
  f.pickUp = view_.ButtonOn(view_.FieldObject(controller, "PickUpButton"));
  f.eatMeat = view_.ButtonOn(view_.FieldObject(controller, "EatMeatButton"));
  f.eat = view_.ButtonOn(view_.FieldObject(manager, "EatButton"));
  f.attack = view_.ButtonCalling("PersonelnputScript", "Action", "Attack");
  SeeSlots(f, manager);
  SeeAnimals(f);
  SeePlaces(f);
  lastTime_ = time;
  frames_.push_back(std::move(f));
  while (frames_.size() > 1 && frames_.front().time < time - kKeepSeconds)
    frames_.pop_front();
}

void Sight::SeeSlots(Frame& f, const Component* manager) const {
  if (!manager) return;
  const char* const suffix[] = {"", "2", "3"};
  for (const char* k : suffix) {
    SeenSlot slot;
    if (how_ == View::World) {
      slot.prey = WorldView::Field(manager, std::string("PreyName") + k);
      slot.target = WorldView::FieldInt(manager, std::string("TargetTask") + k, 0);
      slot.status = WorldView::FieldInt(manager, std::string("TaskStatus") + k, 0);
    } else {
      // The task panel: the slot's icon (the prey's picture, or meat for meals), the number
      // done and the target ("/2", or "2" alone in the first slot of some levels).
      GameObject* status = view_.FieldObject(manager, std::string("TaskStatusText") + k);
      GameObject* target = view_.FieldObject(manager, std::string("TargetTaskText") + k);
      GameObject* row = status ? status->transform()->parent()->gameObject() : nullptr;
      const Transform* iconAt = row ? row->transform()->Find("Icon") : nullptr;
      const Image* icon = iconAt ? iconAt->gameObject()->GetComponent<Image>() : nullptr;
      auto number = [](const GameObject* go) {
        const Text* label = go && go->activeInHierarchy() ? go->GetComponent<Text>() : nullptr;
        if (!label) return 0;
        const size_t digit = label->text.find_first_of("0123456789");
        return digit == std::string::npos ? 0 : std::atoi(label->text.c_str() + digit);
      };
      if (icon && icon->isActiveAndEnabled() && icon->sprite) {
        const std::string& path = icon->sprite->path;
        const std::string kind = path.substr(path.rfind('/') + 1);
        slot.prey = kind == "Meat" ? "" : kind;
        slot.target = number(target);
        slot.status = number(status);
      }
    }
    f.slots.push_back(slot);
  }
}

void Sight::SeeAnimals(Frame& f) {
  const Frame* before = frames_.empty() ? nullptr : &frames_.back();
  const bool struck = before && before->health - f.health > kHealthDrop;
  const float dt = before ? f.time - before->time : 0;
  for (GameObject* go : view_.world().FindGameObjectsWithTag("Enemy")) {
    if (!go->activeInHierarchy()) continue;
    Component* e = go->GetComponentByTypeName("MorvakEnemyManager");
    if (!e) continue;
    SeenAnimal a;
    if (!Seen(go, a.at)) {
      lastAt_.erase(go);
      continue;
    }
    a.object = go;
    a.kind = WorldView::Field(e, "EnemyName");
    a.alive = WorldView::FieldBool(e, "isalive", true);
    if (how_ == View::World) {
      a.aggressive = WorldView::FieldInt(e, "animalBehavior", 0) == 1;
    } else if (a.alive && f.havePlayer) {
      // Seen coming at the morvak, or next to it when it was struck.
      const float distance = FlatDistance(a.at, f.playerAt);
      if (auto it = lastAt_.find(go); it != lastAt_.end() && dt > 0 && distance < kChargeWithin) {
        const Vector3 towards = Flat(f.playerAt - a.at).normalized();
        const float speed = Vector3::Dot(Flat(a.at - it->second), towards) / dt;
        if (speed > kChargeSpeed) charged_[go] = f.time + kChargeMemory;
      }
      if (struck && distance < kStruckWithin) charged_[go] = f.time + kChargeMemory;
      auto c = charged_.find(go);
      a.aggressive = c != charged_.end() && c->second > f.time;
    }
    lastAt_[go] = a.at;
    f.animals.push_back(std::move(a));
  }
}

void Sight::SeePlaces(Frame& f) {
  for (const char* tag : kPlaceTags) {
    for (GameObject* go : view_.world().FindGameObjectsWithTag(tag)) {
      if (!go->activeInHierarchy()) continue;
      SeenPlace p;
      if (!Seen(go, p.at)) continue;
      p.object = go;
      f.places[tag].push_back(std::move(p));
    }
  }
}

const Frame& Sight::Acting() const {
  const float wanted = frames_.back().time - (how_ == View::Player ? reaction_ : 0);
  for (auto it = frames_.rbegin(); it != frames_.rend(); ++it)
    if (it->time <= wanted + 1e-4f) return *it;
  return frames_.front();
}

}  // namespace morvak::bot

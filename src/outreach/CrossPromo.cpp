// The cross-promotion icon: its single instance, the fetch of the promoted app's id and
// icon, the tap, and showing, hiding and pulsing the icon.
#include "outreach/CrossPromo.h"

#include <cmath>
#include <cstdlib>

#include "core/Names.h"
#include "core/SoleInstance.h"
#include "platform/anim/Animator.h"
#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/net/ImageDownloader.h"
#include "platform/net/WebRequest.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace morvak {

using platform::Debug;
using platform::WebRequest;

platform::Ref<CrossPromo> CrossPromo::i;

namespace {

// The host with no '/' at its end, followed by `path`.
std::string Address(std::string host, const char* path) {
  while (!host.empty() && host.back() == '/')
    host.pop_back();
  return host + path;
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

CrossPromo::CrossPromo() {
  const char* fromEnv = std::getenv("MORVAK_PROMO_HOST");
  promotionHost = fromEnv && *fromEnv ? fromEnv : kDefaultHost;
  linksHost_ = promotionHost;
  imageLink = Address(promotionHost, kIconPath);
  textLink = Address(promotionHost, kIdPath);
}

std::optional<std::string> CrossPromo::PackageName(std::string_view body) {
  // A text file ends with one line ending; that is not part of the name.
  if (body.ends_with("\r\n"))
    body.remove_suffix(2);
  else if (body.ends_with('\n'))
    body.remove_suffix(1);
  if (body.empty() || body.size() > kMaxPackageName) return std::nullopt;
  int parts = 0;
  bool partStart = true;
  for (char c : body) {
    if (partStart) {
      if (!IsLetter(c)) return std::nullopt;
      partStart = false;
      ++parts;
    } else if (c == '.') {
      partStart = true;
    } else if (!IsLetter(c) && !IsDigit(c) && c != '_') {
      return std::nullopt;
    }
  }
  if (partStart || parts < 2) return std::nullopt;  // a trailing '.' or a single part
  return std::string(body);
}

std::string CrossPromo::StorePage(const std::string& packageName) {
  return "market://details?id=" + packageName;
}

// ---- life of the object ----

void CrossPromo::Awake() {
  // A copy in a later scene goes at once, before it fetches anything: the first object keeps
  // its link, its listener and the only requests to the promotion host.
  if (!KeepFirstInstance(*this, i)) return;
  // A scene that names another host without giving the addresses gets them from it.
  if (promotionHost != linksHost_) {
    if (imageLink == Address(linksHost_, kIconPath)) imageLink = Address(promotionHost, kIconPath);
    if (textLink == Address(linksHost_, kIdPath)) textLink = Address(promotionHost, kIdPath);
    linksHost_ = promotionHost;
  }
  StartCoroutine(GetLink(textLink));
}

void CrossPromo::OnDestroy() {
  if (i.get() == this) i = nullptr;
}

// ---- the fetch ----

platform::Routine CrossPromo::GetLink(std::string url) {
  // Held by this routine only: when the routine ends or is dropped with its object, the
  // request goes and an unfinished transfer is aborted.
  std::shared_ptr<WebRequest> request = WebRequest::Get(url);
  request->timeoutSeconds = timeoutSeconds;
  request->maxResponseBytes = kMaxIdBytes;
  co_await request->Send();
  switch (request->result()) {
    case WebRequest::Result::Success: {
      const std::optional<std::string> id = PackageName(request->text());
      if (!id) {
        // Outside input that is not a package name never becomes an address to open.
        Debug::Log("Data Processing Error!");
        Debug::Log("CrossPromo: " + url + ": the answer is not a store package name");
        break;
      }
      Debug::Log("Found Cross Promo Link: " + *id);
      link = StorePage(*id);
      if (auto* button =
              cpIcon ? cpIcon->gameObject()->GetComponent<platform::Button>() : nullptr) {
        if (!listening_) {
          platform::Ref<CrossPromo> self(this);
          button->AddListener([self] {
            if (self) self->OnClickListener();
          });
          listening_ = true;
        }
      } else {
        Debug::LogWarning("CrossPromo: the icon has no button to tap");
      }
      GetImage();
      break;
    }
    case WebRequest::Result::ConnectionError:
      Debug::Log("Connection Error!");
      Debug::Log("CrossPromo: " + url + ": " + request->error());
      break;
    case WebRequest::Result::ProtocolError:
      Debug::Log("Protocol Error!");
      Debug::Log("CrossPromo: " + url + ": HTTP status " + std::to_string(request->responseCode()));
      break;
    case WebRequest::Result::DataProcessingError:
    case WebRequest::Result::InProgress:
      Debug::Log("Data Processing Error!");
      Debug::Log("CrossPromo: " + url + ": " + request->error());
      break;
  }
}

void CrossPromo::GetImage() {
  if (!cpIcon) {
    Debug::LogWarning("CrossPromo: no icon to load the picture into");
    return;
  }
  platform::ImageDownloader::Load(imageLink)
      .Into(cpIcon.get())
      .WithFadeTime(0)
      .WithTimeout(timeoutSeconds)
      .WithMaxBytes(kMaxIconBytes)
      .Start();
}

void CrossPromo::OnClickListener() {
  platform::Application::OpenURL(link);
}

// ---- the icon ----

void CrossPromo::ShowCrossPromotionIcon() {
  if (!i || !i->cpIcon) {
    Debug::LogWarning("CrossPromo: there is no cross-promotion icon to show");
    return;
  }
  platform::Image* icon = i->cpIcon.get();
  icon->gameObject()->SetActive(true);
  icon->colour = platform::Colour::white();
  if (auto* animator = icon->gameObject()->GetComponent<platform::Animator>())
    animator->SetBool(anim::kAnimate, true);
  i->pulseStart_ = platform::Time::unscaledTime();
}

void CrossPromo::HideCrossPromotionIcon() {
  if (i && i->cpIcon) i->cpIcon->gameObject()->SetActive(false);
}

void CrossPromo::Update() {
  // The icon pulses while its animator is in the state "Pulse" ("Animate" set).
  if (!cpIcon || !cpIcon->gameObject()->activeInHierarchy()) return;
  auto* animator = cpIcon->gameObject()->GetComponent<platform::Animator>();
  float scale = 1;
  if (animator && animator->IsInState("Pulse")) {
    const float t = platform::Time::unscaledTime() - pulseStart_;
    scale = 1 + kPulseGrowth * std::sin(2 * 3.14159265f * t / kPulseSeconds);
  }
  cpIcon->transform()->SetLocalScale({scale, scale, 1});
}

// ---- registration ----

std::string CrossPromo::InstanceField() const {
  return i ? platform::FormatObjectPath(i->gameObject()) : std::string("null");
}

const bool CrossPromo::kRegistered =
    platform::RegisterClass<CrossPromo>("CrossPromo", [](platform::ClassBuilder<CrossPromo>& c) {
      c.Base<platform::Behaviour>()
          .Property("i", &CrossPromo::InstanceField, &CrossPromo::SetInstanceField)
          .Field("cpIcon", &CrossPromo::cpIcon)
          .Field("promotionHost", &CrossPromo::promotionHost)
          .Field("imageLink", &CrossPromo::imageLink)
          .Field("textLink", &CrossPromo::textLink)
          .Field("link", &CrossPromo::link)
          .Field("timeoutSeconds", &CrossPromo::timeoutSeconds)
          .Method("ShowCrossPromotionIcon", &CrossPromo::ShowOn)
          .Method("HideCrossPromotionIcon", &CrossPromo::HideOn)
          .Method("GetLink", &CrossPromo::StartGetLink)
          .Method("GetImage", &CrossPromo::GetImage)
          .Method("OnClickListener", &CrossPromo::OnClickListener);
    });

}  // namespace morvak

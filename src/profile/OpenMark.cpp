/*
 * Marked works out the current index afresh and Update repaints the whole row from it, so no
 * choice is remembered between frames.
 */
#include "profile/OpenMark.h"

#include "platform/prefs/PlayerPrefs.h"
#include "platform/reflect/Registry.h"

namespace morvak {

int OpenMark::Marked() const {
  // A set key decides alone: the panels are not consulted, even when the store lacks it.
  if (!key.empty()) {
    if (!platform::PlayerPrefs::HasKey(key)) return -1;
    const int chosen = platform::PlayerPrefs::GetInt(key);
    // With 4 items, a stored 4 or -1 gives -1.
    return chosen >= 0 && chosen < static_cast<int>(items.size()) ? chosen : -1;
  }
  // The lowest active index wins; null panels are skipped, and the shorter list ends the search.
  for (size_t i = 0; i < panels.size() && i < items.size(); ++i)
    if (const platform::GameObject* panel = panels[i].get(); panel && panel->activeInHierarchy())
      return static_cast<int>(i);
  return -1;
}

void OpenMark::Update() {
  const int marked = Marked();
  // A result of -1 equals no index, so every item turns plain.
  for (size_t i = 0; i < items.size(); ++i)
    if (platform::Image* image = items[i].get())
      image->colour = static_cast<int>(i) == marked ? markColour : plainColour;
}

namespace {
const bool kRegistered =
    platform::RegisterClass<OpenMark>("OpenMark", [](platform::ClassBuilder<OpenMark>& c) {
      c.Base<platform::Behaviour>()
          .Field("items", &OpenMark::items)
          .Field("panels", &OpenMark::panels)
          .Field("key", &OpenMark::key)
          .Field("markColour", &OpenMark::markColour)
          .Field("plainColour", &OpenMark::plainColour);
    });
}  // namespace
}  // namespace morvak

#include "cli/entry_list.h"

#include "cli/description_order.h"
#include "database/ui_hooks.h"

#include <algorithm>

namespace {

class CollectedDescriptions : public CDescriptionList {
  public:
    void ResetContent() override { m_texts.clear(); }
    void AddString(const char* text) override { m_texts.emplace_back(text); }
    std::vector<std::string>& Texts() { return m_texts; }

  private:
    std::vector<std::string> m_texts;
};

} // namespace

std::vector<std::string> SortedDescriptions(const CInfoDatabase& database) {
    CollectedDescriptions list;
    database.FillDescriptionList(list);
    std::vector<std::string> texts = std::move(list.Texts());
    std::sort(texts.begin(), texts.end(), DescriptionBefore);
    return texts;
}

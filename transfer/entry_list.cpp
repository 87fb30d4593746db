#include "transfer/entry_list.h"

#include "description_order.h"

std::vector<std::string> SortedDescriptions(const CInfoDatabase& database) {
    std::vector<std::string> texts;
    texts.reserve(database.EntryCount());
    database.ForEachDescription(
        [&texts](std::string_view description) { texts.emplace_back(description); });
    SortDescriptions(texts);
    return texts;
}

/*
 * Builds the saved-progress keys that end in a car index or app identifier.
 */
#include "progress/Keys.h"

namespace ry::keys {

namespace {
std::string Prefixed(std::string_view prefix, int index) {
    std::string key(prefix);
    key += std::to_string(index);
    return key;
}
}  // namespace

std::string Car(int index) {
    return Prefixed(CarPrefix, index);
}

std::string CarRocket(int index) {
    return Prefixed(CarRocketPrefix, index);
}

std::string PromoMark(std::string_view identifier) {
    std::string key(PromoMarkPrefix);
    // Appended as given, so identifiers that differ only in case get separate marks.
    key += identifier;
    return key;
}

}  // namespace ry::keys

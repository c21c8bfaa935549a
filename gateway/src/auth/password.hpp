// Password storage with libsodium's memory-hard hash; the encoded string carries salt and limits.
#pragma once

#include <string>
#include <string_view>

namespace tessam::auth {

std::string hashPassword(std::string_view password);
bool checkPassword(std::string_view password, const std::string& stored);

} // namespace tessam::auth

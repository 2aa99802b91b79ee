#pragma once
// Records kept as compact JSON text: written with no whitespace, members in the
// order they are listed, booleans as true/false, integers in decimal; read back by
// member name.
//
//   struct PlayerCoins {
//     int coins = 0;
//     static auto JsonMembers() { return std::tuple{eng::JsonMember("coins", &PlayerCoins::coins)};
//     }
//   };
//   std::string text = eng::JsonRecord::Write(PlayerCoins{500});   // {"coins":500}
//   std::string why;
//   std::optional<PlayerCoins> back = eng::JsonRecord::Read<PlayerCoins>(text, &why);
//
// Member types: bool, int (32-bit), int64_t, float, double, std::string,
// std::vector of any of these, and nested records.
//
// Reading is strict about shape, so damaged text is noticed rather than turned into
// zeros: the text must be one JSON object in which every listed member is present
// with its type (an int must be an integer in range). Members not listed are
// ignored. On failure Read answers nullopt and says why.

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace eng {

template <class R, class M>
struct JsonMemberInfo {
  const char* name;
  M R::*member;
};

template <class R, class M>
constexpr JsonMemberInfo<R, M> JsonMember(const char* name, M R::*member) {
  return {name, member};
}

template <class R>
concept JsonRecordType = requires {
  R::JsonMembers();
};

class JsonRecord {
 public:
  using OrderedJson = nlohmann::ordered_json;

  template <JsonRecordType R>
  static std::string Write(const R& record) {
    return ToJson(record).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }

  template <JsonRecordType R>
  static std::optional<R> Read(std::string_view text, std::string* why = nullptr) {
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    std::string reason;
    R record{};
    if (j.is_discarded())
      reason = "not valid JSON";
    else
      FromJson(j, record, reason, "");
    if (reason.empty()) return record;
    if (why) *why = std::move(reason);
    return std::nullopt;
  }

  // The building blocks, for records nested in other JSON.
  template <JsonRecordType R>
  static OrderedJson ToJson(const R& record) {
    OrderedJson out = OrderedJson::object();
    std::apply([&](const auto&... m) { ((out[m.name] = Encode(record.*(m.member))), ...); },
               R::JsonMembers());
    return out;
  }

  template <JsonRecordType R>
  static void FromJson(const nlohmann::json& j, R& record, std::string& reason,
                       const std::string& where) {
    if (!j.is_object()) {
      reason = Where(where) + "expected an object";
      return;
    }
    std::apply(
        [&](const auto&... m) {
          (
              [&] {
                if (!reason.empty()) return;
                auto it = j.find(m.name);
                const std::string path = where.empty() ? m.name : where + "." + m.name;
                if (it == j.end())
                  reason = "member \"" + path + "\" is missing";
                else
                  Decode(*it, record.*(m.member), reason, path);
              }(),
              ...);
        },
        R::JsonMembers());
  }

 private:
  static std::string Where(const std::string& where) {
    return where.empty() ? std::string() : "\"" + where + "\": ";
  }

  template <class T>
  static OrderedJson Encode(const T& v) {
    if constexpr (JsonRecordType<T>)
      return ToJson(v);
    else if constexpr (std::is_same_v<T, std::vector<bool>>) {
      OrderedJson a = OrderedJson::array();
      for (bool b : v) a.push_back(b);
      return a;
    } else if constexpr (requires { typename T::value_type; } && !std::is_same_v<T, std::string>) {
      OrderedJson a = OrderedJson::array();
      for (const auto& e : v) a.push_back(Encode(e));
      return a;
    } else {
      return OrderedJson(v);
    }
  }

  template <class T>
  static void Decode(const nlohmann::json& j, T& out, std::string& reason,
                     const std::string& where) {
    if constexpr (JsonRecordType<T>) {
      FromJson(j, out, reason, where);
    } else if constexpr (std::is_same_v<T, bool>) {
      if (!j.is_boolean())
        reason = Where(where) + "expected true or false";
      else
        out = j.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
      if (!j.is_number_integer()) {
        reason = Where(where) + "expected an integer";
      } else if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        if (u > uint64_t(std::numeric_limits<T>::max()))
          reason = Where(where) + "integer out of range";
        else
          out = T(u);
      } else {
        const int64_t s = j.get<int64_t>();
        if (s < int64_t(std::numeric_limits<T>::min()) ||
            (s > 0 && uint64_t(s) > uint64_t(std::numeric_limits<T>::max())))
          reason = Where(where) + "integer out of range";
        else
          out = T(s);
      }
    } else if constexpr (std::is_floating_point_v<T>) {
      if (!j.is_number())
        reason = Where(where) + "expected a number";
      else
        out = j.get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!j.is_string())
        reason = Where(where) + "expected a string";
      else
        out = j.get<std::string>();
    } else if constexpr (std::is_same_v<T, std::vector<bool>>) {
      if (!j.is_array()) {
        reason = Where(where) + "expected an array";
        return;
      }
      out.clear();
      for (size_t i = 0; i < j.size() && reason.empty(); ++i) {
        bool b = false;
        Decode(j[i], b, reason, where + "[" + std::to_string(i) + "]");
        out.push_back(b);
      }
    } else {
      static_assert(
          requires { typename T::value_type; }, "unsupported JSON record member type");
      if (!j.is_array()) {
        reason = Where(where) + "expected an array";
        return;
      }
      out.clear();
      out.reserve(j.size());
      for (size_t i = 0; i < j.size() && reason.empty(); ++i) {
        typename T::value_type e{};
        Decode(j[i], e, reason, where + "[" + std::to_string(i) + "]");
        out.push_back(std::move(e));
      }
    }
  }
};

}  // namespace eng

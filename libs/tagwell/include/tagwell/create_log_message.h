#pragma once

// The log-line builder of the desktop-side libraries: a line is the caller's signature, ": " and the
// parts, each rendered by appendToString. Header-only; every library instantiates what it logs.

#include <QString>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ios>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace tagwell_detail {

template <typename T>
concept CharArray = std::is_array_v<T> && std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, char> &&
                    std::extent_v<T> != 0;

template <typename T>
concept CharPointer = std::is_pointer_v<T> && std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, char>;

// Integers of every width print as numbers, the one-byte ones too; plain char stays a character.
template <typename T>
concept NumericInteger = std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
                         !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char8_t> &&
                         !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>;

template <typename T>
concept StreamWritable = requires(std::ostream& stream, const T& value) { stream << value; };

template <typename T>
QString decimal(T value)
{
  if constexpr (std::is_signed_v<T>)
    return QString::number(static_cast<qlonglong>(value));
  else
    return QString::number(static_cast<qulonglong>(value));
}

template <typename T>
void appendStreamed(QString& line, const T& value)
{
  std::ostringstream stream;
  stream << std::boolalpha << value;
  line += QString::fromStdString(stream.str());
}

} // namespace tagwell_detail

template <typename T>
void appendToString(QString& line, T&& part)
{
  using Part = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<Part, QString>) {
    line += part;
  } else if constexpr (tagwell_detail::CharArray<Part>) {
    line += QString::fromUtf8(part, static_cast<qsizetype>(strnlen(part, std::extent_v<Part>)));
  } else if constexpr (tagwell_detail::CharPointer<Part>) {
    if (part != nullptr)
      line += QString::fromUtf8(part);
  } else if constexpr (std::is_same_v<Part, std::string_view> || std::is_same_v<Part, std::string>) {
    line += QString::fromUtf8(part.data(), static_cast<qsizetype>(part.size()));
  } else if constexpr (std::is_same_v<Part, bool>) {
    line += part ? QStringLiteral("true") : QStringLiteral("false");
  } else if constexpr (std::is_enum_v<Part>) {
    line += tagwell_detail::decimal(static_cast<std::underlying_type_t<Part>>(part));
  } else if constexpr (tagwell_detail::NumericInteger<Part>) {
    line += tagwell_detail::decimal(part);
  } else if constexpr (std::is_pointer_v<Part> || std::is_null_pointer_v<Part>) {
    std::ostringstream stream;
    stream << "0x" << std::hex << reinterpret_cast<std::uintptr_t>(part);
    line += QString::fromStdString(stream.str());
  } else {
    static_assert(tagwell_detail::StreamWritable<Part>, "a log part needs a stream insertion operator");
    tagwell_detail::appendStreamed(line, part);
  }
}

template <typename... Parts>
QString createLogMessage(const char* signature, Parts&&... parts)
{
  const QString decoded = signature != nullptr ? QString::fromUtf8(signature) : QString();
  QString line = QStringLiteral("%1: ").arg(decoded, 0, QLatin1Char(' '));
  (appendToString(line, std::forward<Parts>(parts)), ...);
  return line;
}

/*
 * Fields live in a vector searched by name, so setting one again changes it in place and keeps its
 * position.
 */
#include "BenchLine.h"

#include <cstdio>

namespace {

std::string Format(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

// The reference holds only until the next new field, which may move the vector's storage.
BenchLine::Field& BenchLine::At(const std::string& name, bool& made) {
  made = false;
  for (Field& field : _fields)
    if (field.name == name) return field;
  made = true;
  _fields.push_back(Field{name, "", 0});
  return _fields.back();
}

void BenchLine::Min(const std::string& name, double ms) {
  bool made = false;
  Field& field = At(name, made);
  // Without made, a new field's initial 0 would beat every positive time. With 812.4 stored, 790
  // replaces it and 820 is ignored.
  if (!made && field.value <= ms) return;
  field.value = ms;
  field.text = Format(ms, 2);
}

void BenchLine::Set(const std::string& name, double value, int decimals) {
  bool made = false;
  Field& field = At(name, made);
  field.value = value;
  field.text = Format(value, decimals);
}

void BenchLine::Set(const std::string& name, const std::string& value) {
  bool made = false;
  At(name, made).text = value;
}

void BenchLine::Print() const {
  std::string line = _title;
  for (const Field& field : _fields) line += " " + field.name + "=" + field.text;
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

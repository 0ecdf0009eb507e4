// BenchLine: one printed line of a workload variant: its title, then `name=value` fields in the
// order they were first set. A `*_ms` field keeps the minimum over the repetitions.
//
//   BenchLine line("W1 depth=6 nodes=1111111:");
//   line.Min("expand_ms", 812.4);  line.Set("ok", 1);  line.Print();
#ifndef BenchLine_H
#define BenchLine_H

#include <string>
#include <utility>
#include <vector>

class BenchLine {
 public:
  explicit BenchLine(std::string title) : _title(std::move(title)) {}
  void Min(const std::string& name, double ms);
  void Set(const std::string& name, double value, int decimals = 0);
  void Set(const std::string& name, const std::string& value);
  void Print() const;

 private:
  struct Field {
    std::string name;
    std::string text;
    double value;
  };
  Field& At(const std::string& name, bool& made);

  std::string _title;
  std::vector<Field> _fields;
};

#endif

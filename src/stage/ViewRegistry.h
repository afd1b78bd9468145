#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace tobbel {

struct DataGrid;
class Node;
class ViewPlatform;
class Random;

// Makes cell views by the class name a cell carries in SName. "ViewPlatform" is known from the
// start; a further cell kind registers its subclass under its own name. Main thread only.
class ViewRegistry {
 public:
  using Factory = std::function<std::unique_ptr<ViewPlatform>(DataGrid& vo, Node* parents,
                                                              std::string theme, Random& random)>;

  [[nodiscard]] static ViewRegistry& Shared();

  ViewRegistry();
  ViewRegistry(const ViewRegistry&) = delete;
  ViewRegistry& operator=(const ViewRegistry&) = delete;

  template <class T>
  void Register(std::string name) {
    Register(std::move(name), [](DataGrid& vo, Node* parents, std::string theme, Random& random) {
      return std::unique_ptr<ViewPlatform>(
          std::make_unique<T>(vo, parents, std::move(theme), random));
    });
  }
  // A later registration of a name replaces the earlier one.
  void Register(std::string name, Factory factory);

  // A built view of the cell, drawing from `random`; nullptr (logged) when the name is unknown.
  [[nodiscard]] std::unique_ptr<ViewPlatform> Create(std::string_view name, DataGrid& vo,
                                                     Node* parents, std::string theme,
                                                     Random& random) const;

 private:
  std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace tobbel

/*
 * Builds node trees from JSON templates in three stages. BuildNode walks the description
 * recursively, creating nodes and attaching components, and pulls in other templates through
 * BuildReferenced. Build then configures the collected components, once the whole tree exists.
 * Attach finally hands the tree to a parent or the current scene. A BuildState travels through the
 * recursion with the templates being expanded, the JSON to keep alive and the components awaiting
 * their settings. Bad input is logged with its template and node path, and building goes on where
 * it can.
 */
#include "platform/resource/TemplateLoader.h"

#include <algorithm>
#include <optional>

#include "platform/device/Log.h"
#include "platform/resource/ResourceLoader.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"

namespace tobbel {
namespace {

using nlohmann::json;

void Complain(std::string_view source, const std::string& nodePath, const std::string& what) {
  Log::Error("template " + std::string(source) + ", node " + nodePath + ": " + what);
}

// [x, y] or [x, y, z] of numbers; anything else is reported and leaves the default.
std::optional<Vector3> ReadVector(const json& description, const char* member, Vector3 fallback,
                                  std::string_view source, const std::string& nodePath) {
  const auto it = description.find(member);
  // An absent member is normal and stays silent, unlike a malformed one; both leave the node's
  // value as it was.
  if (it == description.end()) return std::nullopt;
  const json& value = *it;
  const bool shaped =
      value.is_array() && (value.size() == 2 || value.size() == 3) &&
      std::all_of(value.begin(), value.end(), [](const json& v) { return v.is_number(); });
  if (!shaped) {
    Complain(source, nodePath, std::string("\"") + member + "\" must be [x, y] or [x, y, z]");
    return std::nullopt;
  }
  // The fallback matters just for z: a scale of [2, 3] gives (2, 3, 1), and a position of [2, 3]
  // gives (2, 3, 0).
  Vector3 v = fallback;
  v.x = value[0].get<float>();
  v.y = value[1].get<float>();
  if (value.size() == 3) v.z = value[2].get<float>();
  return v;
}

}  // namespace

TemplateLoader& TemplateLoader::Shared() {
  static TemplateLoader loader(ResourceLoader::Shared(), ComponentRegistry::Shared());
  return loader;
}

Node* TemplateLoader::Instantiate(std::string_view resourcePath, Node* parent) {
  return Attach(Build(resourcePath), parent, resourcePath);
}

Node* TemplateLoader::Instantiate(const json& tree, Node* parent) {
  return Attach(Build(tree), parent, "(inline template)");
}

std::unique_ptr<Node> TemplateLoader::Build(std::string_view resourcePath) {
  // Held only while building: UnloadUnused may drop it once the tree exists.
  const std::shared_ptr<const json> tree = resources_.LoadTemplate(resourcePath);
  if (tree == nullptr) {
    Log::Error("template not available: " + std::string(resourcePath));
    return nullptr;
  }
  return Build(*tree, resourcePath);
}

// The caller must keep tree alive until this returns, because the pending entries point into it.
std::unique_ptr<Node> TemplateLoader::Build(const json& tree, std::string_view source) {
  BuildState state;
  // The outermost template counts as being expanded too, so a nested reference back to it is
  // caught as a cycle.
  state.expanding.emplace_back(source);
  std::unique_ptr<Node> root = BuildNode(tree, std::string(), source, state);
  if (root == nullptr) return nullptr;
  // Runs after the recursion, so a component being configured finds the complete tree around it,
  // though not yet attached to a parent or scene.
  for (const Pending& p : state.pending) {
    try {
      p.component->Configure(*p.settings);
    } catch (const std::exception& e) {
      Complain(p.source, p.nodePath,
               "component " + p.settings->value("type", std::string()) + ": " + e.what());
    }
  }
  return root;
}

std::unique_ptr<Node> TemplateLoader::BuildReferenced(const std::string& resourcePath,
                                                      const std::string& parentPath,
                                                      std::string_view source, BuildState& state) {
  const std::string where = parentPath.empty() ? std::string("(top)") : parentPath;
  // Looks at the chain of open expansions, not at what was used before. A template may therefore
  // appear twice side by side, while A containing B containing A stops at the second A.
  if (std::find(state.expanding.begin(), state.expanding.end(), resourcePath) !=
      state.expanding.end()) {
    Complain(source, where, "template \"" + resourcePath + "\" contains itself; skipped");
    return nullptr;
  }
  std::shared_ptr<const json> tree = resources_.LoadTemplate(resourcePath);
  if (tree == nullptr) {
    Complain(source, where, "template \"" + resourcePath + "\" not available; skipped");
    // Counts references that could not be loaded; a cycle is not included.
    ++missingReferences_;
    return nullptr;
  }
  // Held until the settings of its components have been read, after the whole tree is built.
  state.held.push_back(tree);
  state.expanding.push_back(resourcePath);
  // The referenced path becomes the source, so complaints from inside name the template that holds
  // the mistake, while the node path continues from the parent.
  std::unique_ptr<Node> node = BuildNode(*tree, parentPath, resourcePath, state);
  // Closes this expansion, so a later sibling may refer to the same template again.
  state.expanding.pop_back();
  return node;
}

// Returns null when the description yields no node at all: it is not an object, or its template
// reference fails. Other mistakes are logged and cost just the member concerned.
std::unique_ptr<Node> TemplateLoader::BuildNode(const json& description,
                                                const std::string& parentPath,
                                                std::string_view source, BuildState& state) {
  if (!description.is_object()) {
    Complain(source, parentPath.empty() ? std::string("(top)") : parentPath,
             "a node must be an object; skipped");
    return nullptr;
  }
  const auto nameIt = description.find("name");
  const bool named = nameIt != description.end() && nameIt->is_string();
  std::unique_ptr<Node> node;
  if (const auto it = description.find("template"); it != description.end()) {
    if (!it->is_string()) {
      Complain(source, parentPath.empty() ? std::string("(top)") : parentPath,
               "\"template\" must be a resource path; skipped");
      return nullptr;
    }
    node = BuildReferenced(it->get<std::string>(), parentPath, source, state);
    if (node == nullptr) return nullptr;
    // The name beside a reference replaces the one from the template. The members read below work
    // the same way: a given position, rotation, scale or active flag overrides, while components
    // and children are added to those the template brought.
    if (named) node->SetName(nameIt->get<std::string>());
  } else {
    std::string name = "Node";
    if (named) {
      name = nameIt->get<std::string>();
    } else {
      Complain(source, parentPath.empty() ? std::string("(top)") : parentPath + "/(unnamed)",
               "\"name\" missing or not a text; named \"Node\"");
    }
    node = std::make_unique<Node>(name);
  }
  // Built once the final name is known, so messages show a renamed reference under its new name,
  // as in "Room/Door".
  const std::string path = parentPath.empty() ? node->Name() : parentPath + "/" + node->Name();

  if (auto v = ReadVector(description, "position", Vector3::Zero(), source, path)) {
    node->SetLocalPosition(*v);
  }
  if (auto v = ReadVector(description, "rotation", Vector3::Zero(), source, path)) {
    node->SetLocalEulerAngles(*v);
  }
  if (auto v = ReadVector(description, "scale", Vector3::One(), source, path)) {
    node->SetLocalScale(*v);
  }
  if (const auto it = description.find("active"); it != description.end()) {
    if (it->is_boolean()) {
      node->SetActive(it->get<bool>());  // detached: no callbacks yet
    } else {
      Complain(source, path, "\"active\" must be true or false");
    }
  }
  if (const auto it = description.find("components"); it != description.end()) {
    // Comes before the children, so the components listed here are configured ahead of those in
    // the child nodes below.
    AddComponents(*node, *it, path, source, state);
  }
  if (const auto it = description.find("children"); it != description.end()) {
    if (it->is_array()) {
      for (size_t i = 0; i < it->size(); ++i) {
        const json& child = (*it)[i];
        if (!child.is_object()) {
          Complain(source, path, "child " + std::to_string(i) + " is not an object; skipped");
          continue;
        }
        // A child that could not be built is left out and its siblings still follow.
        if (auto built = BuildNode(child, path, source, state)) node->AddChild(std::move(built));
      }
    } else {
      Complain(source, path, "\"children\" must be a list");
    }
  }
  return node;
}

void TemplateLoader::AddComponents(Node& node, const json& list, const std::string& path,
                                   std::string_view source, BuildState& state) {
  if (!list.is_array()) {
    Complain(source, path, "\"components\" must be a list");
    return;
  }
  for (const json& entry : list) {
    const auto typeIt = entry.is_object() ? entry.find("type") : entry.end();
    if (!entry.is_object() || typeIt == entry.end() || !typeIt->is_string()) {
      Complain(source, path, "a component needs a \"type\" text; skipped");
      continue;
    }
    // Refers to the text inside the JSON, without a copy; the entry outlives this loop pass.
    const std::string& type = typeIt->get_ref<const std::string&>();
    if (!registry_.Has(type)) {
      Complain(source, path, "unknown component type \"" + type + "\"; skipped");
      continue;
    }
    std::unique_ptr<Component> component = registry_.Create(type);
    if (component == nullptr) continue;  // a factory that gave nothing; Create has logged
    // The node owns the component and the entry keeps a plain pointer to it. The settings are
    // pointed to as well, which is why referenced templates are held in the state; path and source
    // are copied as text.
    state.pending.push_back(
        {node.AttachComponent(std::move(component)), &entry, path, std::string(source)});
  }
}

// Takes over the tree and returns a plain pointer to its root. If there is neither a parent nor a
// scene, the tree is destroyed on return and the caller gets null.
Node* TemplateLoader::Attach(std::unique_ptr<Node> tree, Node* parent, std::string_view source) {
  if (tree == nullptr) return nullptr;
  // A given parent takes precedence; the current scene is consulted just when there is none.
  if (parent != nullptr) return parent->AddChild(std::move(tree));
  Scene* scene = Scene::CurrentOrNull();
  if (scene == nullptr) {
    Log::Error("template " + std::string(source) + ": no parent and no running scene");
    return nullptr;
  }
  return scene->Add(std::move(tree));
}

}  // namespace tobbel

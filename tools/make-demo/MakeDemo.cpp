// make-demo: builds the demo drama's binary images from its readable source.
//
//   make-demo SOURCE_DIR OUTPUT_DIR
//
// SOURCE_DIR/drama.json is the drama data (Corvanta.Player.Drama.DramaData); each chapter entry
// names its script source with "$source" (a chapter JSON file in SOURCE_DIR) and its image
// with "path". A chapter with a scene names the scene's source with "$scene" (a
// Corvanta.Player.Drama.Scene2DData in JSON) and the scene image's path in its "modules" entry
// "Scene2D". The output is OUTPUT_DIR/drama.dat, one image per chapter at its path and one
// scene image per chapter that has a scene.
//
// JSON objects map onto the registered classes member by member (by stored member name). An
// object's class is its member's declared class unless "$type" names one: a full name, or a
// name under "Corvanta.Player.Commands." ("UI.Text", "Expression") or, for scene nodes, under
// "Corvanta.Player.Scene2DNodes." ("ImageNode+Description"). An object whose class has
// an "id" member and whose JSON gives none gets "<file>-<i>-<j>..." from its list positions, so
// that the same source always gives the same bytes. Unknown classes or members are errors.
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "base/TypeRegistry.h"
#include "platform/io/FileSystem.h"
#include "player/data/BinarySerializer.h"
#include "player/model/DramaData.h"
#include "player/model/Scene2DData.h"
#include "player/model/nodes/NodeDescriptionTypes.h"
#include "player/data/DramaDataLoader.h"
#include "player/model/commands/Chapter.h"

namespace {

using Json = nlohmann::ordered_json;
using Corvanta::Player::BinarySerializer;
using Corvanta::Player::Chapter;
using Corvanta::Player::Drama::DramaData;
using Corvanta::Player::Drama::Scene2DData;

// Every message starts with a file or a place in the source; main catches it as a std::exception,
// prints it and returns 1.
class SourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parse failures are thrown again with the path in front, because the parser's own message does
// not say which file it was reading.
Json ReadJson(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SourceError("cannot read " + path);
  try {
    return Json::parse(in);
  } catch (const std::exception& e) {
    throw SourceError(path + ": " + e.what());
  }
}

// Picks the class to create for one JSON object. "$type" wins over the declared class but has to
// name that class or one derived from it; without a declared class it is required.
const base::TypeInfo& ClassOf(const Json& j, const base::TypeInfo* declared, const std::string& where) {
  if (j.contains("$type")) {
    const std::string name = j.at("$type").get<std::string>();
    const auto& registry = base::TypeRegistry::Global();
    // The name is tried as written first, then under each prefix, so a short name found under both
    // prefixes means the command. "UI.Text" is found as "Corvanta.Player.Commands.UI.Text".
    const base::TypeInfo* t = registry.Find(name);
    if (!t) t = registry.Find("Corvanta.Player.Commands." + name);
    if (!t) t = registry.Find("Corvanta.Player.Scene2DNodes." + name);
    if (!t) throw SourceError(where + ": unknown class " + name);
    if (declared && !t->IsA(*declared)) throw SourceError(where + ": " + name + " is not a " + declared->FullName());
    return *t;
  }
  if (!declared) throw SourceError(where + ": \"$type\" is needed here");
  return *declared;
}

base::Value ToValue(const Json& j, const base::TypeDesc& type, const std::string& where);

// "ch1.states-0.commands-3" (the place in the source) gives the id "ch1-0-3".
std::string IdFrom(const std::string& where) {
  std::string id;
  bool inName = false;
  for (char c : where) {
    // A '.' starts a member name, which is dropped, and a '-' ends it and is kept with the index
    // after it. In "ch1.states-0", "ch1" is copied, ".states" is skipped and "-0" is copied, which
    // gives "ch1-0".
    if (c == '.') inName = true;
    else if (c == '-') inName = false;
    if (!inName) id += c;
  }
  return id;
}

// Creates the object and fills it member by member, calling ToValue for each value, which comes
// back here for nested objects. `where` grows along the way and serves both the error messages and
// the generated ids.
base::Value ToObject(const Json& j, const base::TypeInfo* declared, const std::string& where) {
  if (!j.is_object()) throw SourceError(where + ": an object is expected");
  const base::TypeInfo& type = ClassOf(j, declared, where);
  if (type.IsAbstract()) throw SourceError(where + ": " + type.FullName() + " is abstract");
  base::ObjectRef ref = type.Create();
  for (const auto& [key, value] : j.items()) {
    // Keys with '$' are directions to this tool, not members: ClassOf reads "$type", and MakeDemo
    // reads "$source" and "$scene". Without this skip they would be refused as unknown members.
    if (!key.empty() && key[0] == '$') continue;
    const base::MemberInfo* member = type.FindMember(key);
    if (!member) throw SourceError(where + ": " + type.FullName() + " has no member " + key);
    if (!member->Set(ref.ptr.get(), ToValue(value, *member->type, where + "." + key)))
      throw SourceError(where + "." + key + ": the value does not fit " + member->type->Name());
  }
  // Only a missing key gets a generated id; an "id" written as null counts as given. Classes whose
  // id is not a string are left alone.
  if (!j.contains("id")) {
    if (const base::MemberInfo* id = type.FindMember("id"); id && id->type->kind == base::TypeKind::String)
      id->Set(ref.ptr.get(), base::Value(IdFrom(where)));
  }
  return base::Value(ref);
}

// Converts one JSON value to the member's type. Matching is strict: a number in quotes is not
// taken for a number, nor a number for a string.
base::Value ToValue(const Json& j, const base::TypeDesc& type, const std::string& where) {
  // Null is settled before the switch, so it follows the type's nullable flag whatever the kind
  // is.
  if (j.is_null()) {
    if (!type.nullable) throw SourceError(where + ": null is not allowed");
    return base::Value();
  }
  // A case that finds the wrong kind of JSON breaks out to the throw at the end, which names the
  // place and the expected type.
  switch (type.kind) {
    case base::TypeKind::Bool:
      if (!j.is_boolean()) break;
      return base::Value(j.get<bool>());
    case base::TypeKind::Int32:
      // Accepts signed and unsigned whole numbers, but not 1.0, which the parser stores as
      // floating point.
      if (!j.is_number_integer()) break;
      return base::Value(j.get<std::int32_t>());
    case base::TypeKind::UInt32:
      // The parser stores a whole number as unsigned unless it has a minus sign, so -1 is refused
      // here.
      if (!j.is_number_unsigned()) break;
      return base::Value(j.get<std::uint32_t>());
    case base::TypeKind::Int64:
      if (!j.is_number_integer()) break;
      return base::Value(j.get<std::int64_t>());
    case base::TypeKind::UInt64:
      if (!j.is_number_unsigned()) break;
      return base::Value(j.get<std::uint64_t>());
    case base::TypeKind::Float:
      // Whole numbers pass too, so a float member can be written as 1 instead of 1.0.
      if (!j.is_number()) break;
      return base::Value(j.get<float>());
    case base::TypeKind::Double:
      if (!j.is_number()) break;
      return base::Value(j.get<double>());
    case base::TypeKind::String:
      if (!j.is_string()) break;
      return base::Value(j.get<std::string>());
    case base::TypeKind::Enum:
      // A number is taken as it stands; only a name is looked up in the enum's table.
      if (j.is_number_integer()) return base::Value(j.get<std::int32_t>());
      if (j.is_string()) {
        if (auto v = type.enumTable->Find(j.get<std::string>())) return base::Value(*v);
        // Thrown here and not left to the end of the switch, so that the message can show the
        // misspelled name.
        throw SourceError(where + ": " + std::string(type.enumTable->fullName) + " has no member " +
                          j.get<std::string>());
      }
      break;
    case base::TypeKind::Object:
      return ToObject(j, type.ObjectType(), where);
    case base::TypeKind::List: {
      if (!j.is_array()) break;
      base::ValueList list;
      // The "-<i>" added here is the part of the place that IdFrom keeps. Inserting an element
      // therefore changes the generated ids of everything after it in the list.
      for (std::size_t i = 0; i < j.size(); ++i)
        list.push_back(ToValue(j[i], *type.element, where + "-" + std::to_string(i)));
      return base::Value(std::move(list));
    }
    case base::TypeKind::Dict: {
      // JSON keys are strings, so a dictionary with any other key type cannot be written in the
      // source.
      if (!j.is_object() || type.key->kind != base::TypeKind::String) break;
      base::ValueDict dict;
      // Entries keep the order they have in the source, because Json is the ordered variant.
      for (const auto& [k, v] : j.items()) dict.emplace_back(base::Value(k), ToValue(v, *type.element, where + "." + k));
      return base::Value(std::move(dict));
    }
  }
  throw SourceError(where + ": expected " + type.Name());
}

// T is the declared class of the root object, so a source file needs no "$type" at its top; one
// that is given has to name T or a class derived from it.
template <class T>
std::shared_ptr<T> Build(const Json& j, const std::string& where) {
  base::Value v = ToObject(j, &base::TypeOf<T>(), where);
  auto out = base::ObjectCast<T>(*v.AsObject());
  if (!out) throw SourceError(where + ": not a " + base::TypeOf<T>().FullName());
  return out;
}

// The whole value is serialized in memory before the file is touched, so a value that cannot be
// serialized leaves an earlier image as it was.
template <class T>
void Write(const std::shared_ptr<T>& value, const std::string& path) {
  auto bytes = BinarySerializer::Serialize(value);
  if (!bytes) throw SourceError("cannot serialize " + path);
  if (!platform::WriteAllBytesAtomic(path, *bytes)) throw SourceError("cannot write " + path);
}

// Chapter image paths come from the source: they must stay inside the output folder.
bool SafeRelativePath(const std::string& path) {
  // The backslash is refused because the split below knows only '/', while Windows would also take
  // '\' as a separator.
  if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos) return false;
  std::stringstream parts(path);
  std::string part;
  // Refuses "a//b" for its empty part and "a/../b" for its "..", even though the latter would end
  // up inside the folder. "ch/1.dat" passes.
  while (std::getline(parts, part, '/'))
    if (part.empty() || part == "." || part == "..") return false;
  return true;
}

// Writes each chapter and its scene as it goes, and drama.dat last. The first error ends the run
// by exception: images already written stay, and drama.dat is not replaced.
void MakeDemo(const std::string& source, const std::string& output) {
  Json drama = ReadJson(source + "/drama.json");
  // value() returns a copy, so the loops leave `drama` unchanged for the final Build. A missing
  // list counts as empty.
  for (auto& episode : drama.value("episodes", Json::array())) {
    for (auto& entry : episode.value("chapters", Json::array())) {
      const std::string file = entry.value("$source", "");
      const std::string path = entry.value("path", "");
      if (file.empty() || !SafeRelativePath(file) || !SafeRelativePath(path))
        throw SourceError("drama.json: every chapter needs a relative \"$source\" and \"path\"");
      // "ch1.json" gives "ch1", the root of every place and generated id in that file. A name
      // without a dot is kept whole, since rfind then returns npos.
      const std::string stem = file.substr(0, file.rfind('.'));
      auto chapter = Build<Chapter>(ReadJson(source + "/" + file), stem);
      Write(chapter, output + "/" + path);
      if (entry.contains("$scene")) {
        const std::string sceneFile = entry.value("$scene", "");
        // The checks run from left to right, so a missing "modules", a missing "Scene2D" or one
        // that is not a string all leave the path empty, which SafeRelativePath then refuses.
        const Json* modules = entry.contains("modules") ? &entry.at("modules") : nullptr;
        const std::string scenePath =
            modules && modules->is_object() && modules->contains("Scene2D") && modules->at("Scene2D").is_string()
                ? modules->at("Scene2D").get<std::string>()
                : "";
        if (!SafeRelativePath(sceneFile) || !SafeRelativePath(scenePath))
          throw SourceError("drama.json: a chapter with \"$scene\" needs a relative scene source and a relative "
                            "\"modules\" entry \"Scene2D\"");
        const std::string sceneStem = sceneFile.substr(0, sceneFile.rfind('.'));
        Write(Build<Scene2DData>(ReadJson(source + "/" + sceneFile), sceneStem), output + "/" + scenePath);
      }
    }
  }
  // The chapter entries still hold their "$source" and "$scene" keys here; ToObject skips them, so
  // they do not reach the image.
  Write(Build<DramaData>(drama, "drama"), output + "/drama.dat");
}

constexpr const char* kUsage = "usage: make-demo SOURCE_DIR OUTPUT_DIR\n";

// States the exit codes and the "$type" rules that main and ClassOf carry out, so a change there
// has to be made here too.
constexpr const char* kHelp =
    "Builds the demo drama's binary images from its readable source: OUTPUT_DIR/drama.dat from\n"
    "SOURCE_DIR/drama.json, and one chapter image per chapter entry, at the entry's \"path\",\n"
    "from the chapter JSON its \"$source\" names, and for a chapter entry with \"$scene\" the\n"
    "scene data image, at the entry's \"modules\" entry \"Scene2D\", from the scene JSON that\n"
    "\"$scene\" names. The same source always gives the same bytes.\n"
    "\n"
    "  SOURCE_DIR   the folder holding drama.json and the chapter sources\n"
    "  OUTPUT_DIR   the folder the images are written to (paths stay inside it)\n"
    "  -h, --help   this text\n"
    "\n"
    "JSON objects map onto the registered classes member by member; \"$type\" names a class\n"
    "(a full name, or one under Corvanta.Player.Commands., e.g. \"UI.Text\", or under\n"
    "Corvanta.Player.Scene2DNodes., e.g. \"ImageNode+Description\"). Unknown classes or members\n"
    "are errors. The pictures and sounds the scenes use are drawn by tools/make-demo-media.py.\n"
    "\n"
    "Exit codes: 0 every image was written; 1 wrong usage, or a source that cannot be read or\n"
    "built, or an image that cannot be written (the message says which).\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help")) {
    std::cout << kUsage << "\n" << kHelp;
    return 0;
  }
  for (int i = 1; i < argc; ++i) {
    // A lone "-" is not an option and passes as a folder name.
    if (argv[i][0] == '-' && argv[i][1] != '\0') {
      std::cerr << "make-demo: unknown option " << argv[i] << "\n" << kUsage << "(make-demo --help says more)\n";
      return 1;
    }
  }
  if (argc != 3) {
    std::cerr << kUsage << "(make-demo --help says more)\n";
    return 1;
  }
  // Both registrations have to come before MakeDemo, because ClassOf finds the classes named by
  // "$type" in the global registry.
  Corvanta::Player::Drama::DramaDataLoader::RegisterTypes();
  Corvanta::Player::Scene2DNodes::RegisterNodeDescriptionTypes();
  // Errors from the JSON library, such as a "path" that is not a string, arrive here as well as
  // SourceError.
  try {
    MakeDemo(argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::cerr << "make-demo: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

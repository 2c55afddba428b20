/*
 * Turns JSON into entity trees. BuildEntity creates entities and components depth first while
 * their "fields" objects are queued in pending_; ReadPendingFields then writes the queue in order,
 * and World::FinishConstruction comes last. Scene entries, template instances and generated
 * entries all go through BuildEntity, with a FileContext per scene or template instance to resolve
 * entity paths and name the place of an error. The pending fields hold pointers into the JSON and
 * the contexts, so both must stay alive until the queue has been read. A ContentError in the first
 * two passes leads to Abandon, which destroys the roots recorded so far.
 */
#include "platform/content/EntityBuilder.h"

#include "platform/content/Resources.h"
#include "platform/core/ContentError.h"
#include "platform/core/Debug.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/Physics2D.h"

#include <fmt/format.h>

#include <algorithm>

namespace td {
namespace {

// Templates may hold instances of templates; a cycle would never end.
constexpr int kMaximumTemplateDepth = 16;
// The largest scene makes a few thousand entities and components; a build that goes on far past
// that is content made to exhaust memory (templates that hold many copies of each other).
constexpr size_t kMaximumObjectsInABuild = 200'000;

// Points into the object, or is null when the key is missing. A key whose value is JSON null still
// counts as present, so it goes on to the caller's type check instead of taking a default.
const Json* Member(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// Refuses a misspelt key instead of letting it pass as an absent optional one. The key is put on
// the context's path first, so the error points at the key itself and not at the object around it.
void RequireKnownKeys(const Json& json, std::initializer_list<std::string_view> known, ReadContext& context) {
    for (const auto& [key, value] : json.items()) {
        bool ok = false;
        for (const std::string_view candidate : known) ok = ok || candidate == key;
        if (!ok) {
            ReadContext::Scope scope(context, key);
            context.Fail("unknown entity key");
        }
    }
}

}  // namespace

// Resolves entity paths within one file: a scene's roots, or one template instance's root.
class EntityBuilder::FileContext final : public ReadContext {
  public:
    // Starts with no root at all: the builder fills in templateRoot or sceneRoots as the tree
    // appears, and before that paths resolve to null.
    FileContext(std::string file, Registry& registry, Resources& resources)
        : ReadContext(std::move(file), registry, resources) {}

    // In a template, paths start below the instance's root, and "" or "." is the root itself. In a
    // scene the first part names a root: "Base/Turret" looks for "Turret" under a root named
    // "Base". Null means that nothing matched.
    Entity* ResolveEntity(std::string_view path) const override {
        if (templateRoot) {
            if (path.empty() || path == ".") return templateRoot;
            return templateRoot->Find(path);
        }
        // Without a slash this is npos, and substr(0, npos) then takes the whole path as the
        // root's name.
        const size_t slash = path.find('/');
        const std::string_view rootName = path.substr(0, slash);
        // Roots may share a name. A bare name gives the first of them, while a longer path goes on
        // to the next root of that name when the first has no such descendant.
        for (Entity* root : sceneRoots) {
            if (root->name() != rootName) continue;
            if (slash == std::string_view::npos) return root;
            if (Entity* found = root->Find(path.substr(slash + 1))) return found;
        }
        return nullptr;
    }

    // Set once the instance's tree is built and before its fields are read. While it is null,
    // paths are looked up among sceneRoots instead.
    Entity* templateRoot = nullptr;
    std::vector<Entity*> sceneRoots;
};

// Keeps references to the world and two of its services, so these must outlive the builder.
EntityBuilder::EntityBuilder(World& world)
    : world_(world),
      registry_(world.services().Get<Registry>()),
      resources_(world.services().Get<Resources>()) {}

// Defined here because destroying contexts_ needs the complete FileContext, which the header only
// declares.
EntityBuilder::~EntityBuilder() = default;

// The contexts are held by pointer so that their addresses stay put when the vector grows: queued
// fields and callers up the recursion refer to earlier ones.
EntityBuilder::FileContext& EntityBuilder::NewContext(const std::string& file) {
    contexts_.push_back(std::make_unique<FileContext>(file, registry_, resources_));
    return *contexts_.back();
}

// Creation steps start once the whole scene has been built and its fields read, so the first
// root's steps already find the later roots in place.
std::vector<Entity*> EntityBuilder::BuildScene(const Json& document, const std::string& file, SceneId scene) {
    std::vector<Entity*> roots = BuildSceneUnfinished(document, file, scene);
    for (Entity* root : roots) world_.FinishConstruction(*root);
    return roots;
}

std::vector<Entity*> EntityBuilder::BuildSceneUnfinished(const Json& document, const std::string& file,
                                                         SceneId scene) {
    // Drops what an earlier build left, above all createdRoots_: a successful build does not clear
    // it, and Abandon would otherwise destroy entities of that build.
    contexts_.clear();
    pending_.clear();
    createdRoots_.clear();
    topParent_ = nullptr;
    objectsBuilt_ = 0;
    FileContext& context = NewContext(file);
    // An alias of the context's own list: the roots that BuildEntry appends are the ones
    // ResolveEntity searches in the field pass.
    std::vector<Entity*>& roots = context.sceneRoots;
    try {
        ExpectType(document, Json::value_t::object, "a scene object {\"entities\": [...]}", context);
        RequireKnownKeys(document, {"entities", "comment"}, context);
        const Json* entities = Member(document, "entities");
        if (!entities) context.Fail("expected \"entities\": the list of the scene's root entities");
        ReadContext::Scope scope(context, "entities");
        ExpectType(*entities, Json::value_t::array, "an array of entities", context);
        for (size_t i = 0; i < entities->size(); ++i) {
            ReadContext::Scope item(context, i);
            // A generator entry can append several roots or none, so the index in the file need
            // not match the index in the list.
            BuildEntry((*entities)[i], nullptr, scene, context, roots);
        }
        ReadPendingFields();
    } catch (const ContentError&) {
        // Must run before the rethrow, while createdRoots_ still lists what to destroy.
        Abandon();
        throw;
    }
    // Copied because the list lives inside the context, which the next line destroys.
    std::vector<Entity*> built = roots;
    contexts_.clear();
    pending_.clear();
    return built;
}

// Tries a recycled instance first and builds from JSON when the bin is not reusable or has none to
// give. On both ways the root is placed before FinishConstruction, so creation steps see the final
// position and rotation.
Entity* EntityBuilder::Instantiate(const EntityTemplate& entityTemplate, Vector3 position, float rotation,
                                   Entity* parent) {
    World& world = world_;
    RecycleBin scratch;  // templates made on the spot are not reused
    // Marked as judged so that JudgeReuse does not build a second instance for a bin that is
    // dropped on return.
    scratch.judged = true;
    RecycleBin& bin = entityTemplate.keptForTheRun ? world.RecycleBinFor(&entityTemplate) : scratch;
    if (bin.reusable) {
        // Resets a used instance by copying state from the bin's fresh one, component by
        // component. The unchecked call to takeFreshState relies on AllReusable having found that
        // function on every component type of the template.
        if (Entity* root = world.Readmit(
                bin, parent, parent ? parent->scene() : 0,
                [](Component& to, const Component& from) { to.Type()->takeFreshState(to, from); })) {
            root->SetPosition(position);
            root->SetRotation(rotation);
            world.FinishConstruction(*root);
            return root;
        }
    }
    // Taken before the build and compared after the field pass, so a message logged in either pass
    // rules reuse out.
    const uint64_t messagesBefore = Debug::MessageCount();
    contexts_.clear();
    pending_.clear();
    createdRoots_.clear();
    // Makes BuildEntity record the instance's root, whose parent equals topParent_, for Abandon.
    // The given parent itself is not recorded and so survives a failed build.
    topParent_ = parent;
    objectsBuilt_ = 0;
    FileContext& context = NewContext(entityTemplate.file);
    Entity* root = nullptr;
    try {
        root = BuildEntity(entityTemplate.root, parent, parent ? parent->scene() : 0, context);
        // Needed before the field pass: without it, paths would be looked up in the empty
        // sceneRoots and resolve to null.
        context.templateRoot = root;
        ReadPendingFields();
    } catch (const ContentError&) {
        Abandon();
        throw;
    }
    // Has to come before pending_ is cleared, since the judgement looks through the queued fields.
    // The judged flag limits it to the first build for a bin.
    if (!bin.judged) JudgeReuse(bin, entityTemplate, *root, messagesBefore == Debug::MessageCount());
    contexts_.clear();
    pending_.clear();
    if (bin.reusable) World::KeepForReuse(*root, bin);
    root->SetPosition(position);
    root->SetRotation(rotation);
    world_.FinishConstruction(*root);
    return root;
}

// Decides once per bin, and whatever the outcome judged stays set. The fresh instance gets its
// fields but no FinishConstruction, so it keeps the state from before any creation step.
void EntityBuilder::JudgeReuse(RecycleBin& bin, const EntityTemplate& entityTemplate, const Entity& built,
                               bool builtQuietly) const {
    bin.judged = true;
    if (!builtQuietly || !AllReusable(built) || PendingFieldsNameTheFile()) return;
    // A builder of its own keeps this one's queue and contexts untouched, and outside_ directs the
    // new entities to bin.fresh instead of the world.
    EntityBuilder freshBuilder(world_);
    freshBuilder.outside_ = &bin.fresh;
    FileContext& context = freshBuilder.NewContext(entityTemplate.file);
    try {
        context.templateRoot = freshBuilder.BuildEntity(entityTemplate.root, nullptr, 0, context);
        freshBuilder.ReadPendingFields();
    } catch (const ContentError&) {
        bin.fresh.clear();  // cannot happen: the same content has just been built
        return;
    }
    // Stores for each fresh entity the index of its parent in the same list. A root, its child and
    // its grandchild, in that order, give 0, 0, 1. The root's parent is not in the list and also
    // gives 0, so entry 0 does not by itself tell a root from a child of the first entity.
    for (const std::unique_ptr<Entity>& entity : bin.fresh) {
        const auto parent = std::find_if(bin.fresh.begin(), bin.fresh.end(), [&](const auto& candidate) {
            return candidate.get() == entity->parent();
        });
        bin.freshParents.push_back(
            parent == bin.fresh.end() ? 0 : static_cast<uint32_t>(parent - bin.fresh.begin()));
    }
    // Set last, when the fresh entities and their parent indices are complete, because Instantiate
    // goes to the bin as soon as it sees this flag.
    bin.reusable = true;
}

// One component without type information or without takeFreshState, anywhere in the tree, rules
// out the whole template.
bool EntityBuilder::AllReusable(const Entity& entity) {
    for (const auto& component : entity.components()) {
        if (!component->Type() || !component->Type()->takeFreshState) return false;
    }
    for (const Entity* child : entity.children()) {
        if (!AllReusable(*child)) return false;
    }
    return true;
}

// An entity reference read for the fresh instance names an entity of that instance, so copying it
// into a reused one would point to the wrong tree. A field that the type does not know counts as a
// reference too, which errs on the side of building anew.
bool EntityBuilder::PendingFieldsNameTheFile() const {
    for (const PendingFields& pending : pending_) {
        for (const auto& [name, value] : pending.fields->items()) {
            const FieldInfo* field = pending.type->FindField(name);
            if (!field || field->type->HoldsFileReferences()) return true;
        }
    }
    return false;
}

// An entry that is not an object also goes to BuildEntity, whose type check reports it.
void EntityBuilder::BuildEntry(const Json& json, Entity* parent, SceneId scene, FileContext& context,
                               std::vector<Entity*>& built) {
    if (!json.is_object() || !json.contains("generate")) {
        built.push_back(BuildEntity(json, parent, scene, context));
        return;
    }
    // Generated entries go straight to BuildEntity, where "generate" is an unknown key: a
    // generator's result cannot itself be a generator entry, though its children can, as they come
    // through BuildEntry.
    const Json& entities = Generate(json, context);
    for (size_t i = 0; i < entities.size(); ++i) {
        // These entities have no place in the file, so the path carries a label such as "generated
        // 3" below the entry that made them.
        ReadContext::Scope item(context, fmt::format("generated {}", i));
        built.push_back(BuildEntity(entities[i], parent, scene, context));
    }
}

// Returns a reference to the array the generator hands out. Queued fields point into it, so it has
// to live until ReadPendingFields is done.
const Json& EntityBuilder::Generate(const Json& json, FileContext& context) {
    ReadContext::Scope scope(context, "generate");
    const Json& name = json["generate"];
    ExpectType(name, Json::value_t::string, "the name of a generator", context);
    const EntityGenerator* generator = registry_.FindGenerator(name.get<std::string>());
    if (!generator) context.Fail(fmt::format("no generator named '{}'", name.get<std::string>()));
    const Json* made = nullptr;
    try {
        made = &(*generator)(json, resources_);
    } catch (const ContentError& error) {
        // An error that already names a file passes unchanged, so it keeps pointing at the real
        // source.
        if (!error.file().empty()) throw;
        context.Fail(error.problem());  // a fault of the entry itself, in this file
    }
    const Json& entities = *made;
    ExpectType(entities, Json::value_t::array, "the generator to make an array of entities", context);
    return entities;
}

// Checks the name and active keys before creating the entity, as both are arguments of its
// creation. Children recurse through BuildChildren, so the tree is made parent first.
Entity* EntityBuilder::BuildEntity(const Json& json, Entity* parent, SceneId scene, FileContext& context) {
    ExpectType(json, Json::value_t::object, "an entity object", context);
    // Decided before the key check because the two forms allow different keys: "components" is
    // unknown in an instance, "overrides" in a plain entity.
    if (Member(json, "template")) return BuildTemplateInstance(json, parent, scene, context);
    RequireKnownKeys(json,
                     {"name", "tag", "layer", "active", "position", "rotation", "scale", "components",
                      "children", "comment"},
                     context);
    const Json* name = Member(json, "name");
    if (name && !name->is_string()) {
        ReadContext::Scope scope(context, "name");
        context.Fail("expected a string");
    }
    bool active = true;
    if (const Json* activeKey = Member(json, "active")) {
        ReadContext::Scope scope(context, "active");
        ExpectType(*activeKey, Json::value_t::boolean, "a boolean", context);
        active = activeKey->get<bool>();
    }
    // Counted ahead of the creation, so the bound stops the build before the object exists.
    CountObjects(1, context);
    Entity* entity = world_.CreateUnderConstruction(name ? name->get<std::string>() : "Entity", parent, scene,
                                                    active, outside_);
    // Recorded straight after creation, before a later key can fail. Deeper entities are not
    // listed, as they hang below one that is.
    if (parent == topParent_) createdRoots_.push_back(entity);
    ApplyEntityKeys(*entity, json, context);
    if (const Json* components = Member(json, "components")) {
        ReadContext::Scope scope(context, "components");
        AddComponents(*entity, *components, context);
    }
    BuildChildren(json, *entity, scene, context);
    return entity;
}

// Builds the template's root in a context for the template's file, then applies the instance's
// keys in the caller's context. Errors and entity paths in those keys therefore belong to the file
// that holds the instance.
Entity* EntityBuilder::BuildTemplateInstance(const Json& json, Entity* parent, SceneId scene,
                                             FileContext& context) {
    RequireKnownKeys(json,
                     {"template", "name", "tag", "layer", "active", "position", "rotation", "scale",
                      "overrides", "children", "comment"},
                     context);
    const Json& path = json["template"];
    {
        ReadContext::Scope scope(context, "template");
        ExpectType(path, Json::value_t::string, "a template path", context);
        // Looked up first so that a missing template is reported at the instance's "template" key.
        if (!resources_.Find(path.get<std::string>(), {".json"})) {
            context.Fail(fmt::format("no template at \"{}\"", path.get<std::string>()));
        }
    }
    if (depth_ >= kMaximumTemplateDepth)
        context.Fail("templates nested too deep (a template that holds itself?)");
    const EntityTemplate& entityTemplate = resources_.Template(path.get<std::string>());
    // A new context even for a template used before, since each instance has its own root for
    // paths to start from.
    FileContext& inner = NewContext(entityTemplate.file);
    ++depth_;
    Entity* root = BuildEntity(entityTemplate.root, parent, scene, inner);
    --depth_;
    inner.templateRoot = root;
    // The instance's own keys override the template's root.
    if (json.contains("name")) {
        ReadContext::Scope scope(context, "name");
        ExpectType(json["name"], Json::value_t::string, "a string", context);
        root->SetName(json["name"].get<std::string>());
    }
    if (json.contains("active")) {
        ReadContext::Scope scope(context, "active");
        ExpectType(json["active"], Json::value_t::boolean, "a boolean", context);
        root->SetActive(json["active"].get<bool>());
    }
    // Touches just the keys that the instance has; the others keep the template's values.
    ApplyEntityKeys(*root, json, context);
    if (const Json* overrides = Member(json, "overrides")) {
        ReadContext::Scope scope(context, "overrides");
        AddOverrides(*root, *overrides, context);
    }
    // Adds to the template's own children. It comes after the overrides, whose paths therefore
    // cannot reach these added children.
    BuildChildren(json, *root, scene, context);
    return root;
}

void EntityBuilder::BuildChildren(const Json& json, Entity& parent, SceneId scene, FileContext& context) {
    const Json* children = Member(json, "children");
    if (!children) return;
    ReadContext::Scope scope(context, "children");
    ExpectType(*children, Json::value_t::array, "an array of entities", context);
    // Collected because BuildEntry needs a list, then dropped: the children were given their
    // parent on creation.
    std::vector<Entity*> built;
    for (size_t i = 0; i < children->size(); ++i) {
        ReadContext::Scope item(context, i);
        BuildEntry((*children)[i], &parent, scene, context, built);
    }
}

// Serves plain entities and template instances alike, so an absent key must leave the entity's
// value alone and not reset it to a default.
void EntityBuilder::ApplyEntityKeys(Entity& entity, const Json& json, FileContext& context) {
    if (const Json* tag = Member(json, "tag")) {
        ReadContext::Scope scope(context, "tag");
        ExpectType(*tag, Json::value_t::string, "a tag name", context);
        entity.SetTag(tag->get<std::string>());
    }
    if (const Json* layer = Member(json, "layer")) {
        ReadContext::Scope scope(context, "layer");
        ExpectType(*layer, Json::value_t::string, "a layer name", context);
        const int number = world_.services().Get<Physics2D>().NameToLayer(layer->get<std::string>());
        if (number < 0)
            context.Fail(fmt::format("no layer named \"{}\" in Settings/Physics", layer->get<std::string>()));
        entity.SetLayer(number);
    }
    if (const Json* position = Member(json, "position")) {
        ReadContext::Scope scope(context, "position");
        Vector3 value;
        FieldCodec<Vector3>::Read(value, *position, context);
        entity.SetLocalPosition(value);
    }
    if (const Json* rotation = Member(json, "rotation")) {
        ReadContext::Scope scope(context, "rotation");
        entity.SetLocalRotation(ReadFloat(*rotation, context));
    }
    if (const Json* scale = Member(json, "scale")) {
        ReadContext::Scope scope(context, "scale");
        Vector3 value{1, 1, 1};
        FieldCodec<Vector3>::Read(value, *scale, context);
        // Two numbers scale the plane and leave depth at 1: [2, 3] gives (2, 3, 1), whatever the
        // reader put in z.
        if (scale->size() == 2) value.z = 1;
        entity.SetLocalScale(value);
    }
}

void EntityBuilder::AddComponents(Entity& entity, const Json& list, FileContext& context) {
    ExpectType(list, Json::value_t::array, "an array of components", context);
    // Counts the whole list at once, before the first component is added. An entity with three
    // components adds four to the total, one of them from BuildEntity.
    CountObjects(list.size(), context);
    for (size_t i = 0; i < list.size(); ++i) {
        ReadContext::Scope item(context, i);
        const Json& json = list[i];
        ExpectType(json, Json::value_t::object, "a component object {\"type\": ..., \"fields\": {...}}",
                   context);
        RequireKnownKeys(json, {"type", "enabled", "fields", "comment"}, context);
        const Json* type = Member(json, "type");
        if (!type || !type->is_string()) context.Fail("expected \"type\": the component's type name");
        const TypeInfo* info = registry_.Find(type->get<std::string>());
        // A registered type of another kind, or one that cannot be created, gets the same error as
        // an unknown name.
        if (!info || info->kind != TypeKind::Component || !info->createComponent) {
            ReadContext::Scope scope(context, "type");
            context.Fail(fmt::format("no component type named '{}'", type->get<std::string>()));
        }
        Component* component = entity.AddComponent(type->get<std::string>());
        if (const Json* enabled = Member(json, "enabled")) {
            ReadContext::Scope scope(context, "enabled");
            ExpectType(*enabled, Json::value_t::boolean, "a boolean", context);
            component->SetEnabled(enabled->get<bool>());
        }
        if (const Json* fields = Member(json, "fields")) {
            ReadContext::Scope scope(context, "fields");
            // The path is copied because the scopes that made it close long before the field pass,
            // which needs it for its errors.
            pending_.push_back({component, info, fields, &context, context.PathParts()});
        }
    }
}

// Changes entities the template already made; it adds neither entities nor components. Active
// flags take effect at once, while fields join the queue.
void EntityBuilder::AddOverrides(Entity& root, const Json& list, FileContext& context) {
    ExpectType(list, Json::value_t::array, "an array of overrides {\"path\", \"component\", \"fields\"}",
               context);
    for (size_t i = 0; i < list.size(); ++i) {
        ReadContext::Scope item(context, i);
        const Json& json = list[i];
        ExpectType(json, Json::value_t::object, "an override object", context);
        RequireKnownKeys(json, {"path", "component", "active", "fields", "comment"}, context);
        std::string path = ".";
        if (const Json* pathKey = Member(json, "path")) {
            ReadContext::Scope scope(context, "path");
            ExpectType(*pathKey, Json::value_t::string, "the path of an entity of the template", context);
            path = pathKey->get<std::string>();
        }
        // Looks below this instance's root, so the path is relative to the template and not to the
        // scene.
        Entity* target = path == "." || path.empty() ? &root : root.Find(path);
        if (!target) context.Fail(fmt::format("the template has no entity at \"{}\"", path));
        if (const Json* active = Member(json, "active")) {
            ReadContext::Scope scope(context, "active");
            ExpectType(*active, Json::value_t::boolean, "a boolean", context);
            target->SetActive(active->get<bool>());
        }
        const Json* typeName = Member(json, "component");
        const Json* fields = Member(json, "fields");
        // An override that just sets "active" ends here. Having one of "component" and "fields"
        // without the other is an error.
        if (!typeName && !fields) continue;
        if (!typeName || !typeName->is_string() || !fields)
            context.Fail("expected \"component\" and \"fields\"");
        Component* component = nullptr;
        // With several components of the same type, the first one gets the override.
        for (const auto& candidate : target->components()) {
            if (candidate->TypeName() == typeName->get<std::string>()) {
                component = candidate.get();
                break;
            }
        }
        if (!component) {
            context.Fail(fmt::format("\"{}\" has no component '{}'", path, typeName->get<std::string>()));
        }
        ReadContext::Scope scope(context, "fields");
        // Queued behind the template's own fields, which BuildEntity added earlier. The queue is
        // read in order, so the override wins where both set a field, and an outer instance's
        // override wins over a nested one's.
        pending_.push_back({component, component->Type(), fields, &context, context.PathParts()});
    }
}

// The total runs across nested templates and generated entries of one build. Exactly 200,000
// passes and 200,001 fails.
void EntityBuilder::CountObjects(size_t count, const FileContext& context) {
    objectsBuilt_ += count;
    if (objectsBuilt_ > kMaximumObjectsInABuild)
        context.Fail(
            fmt::format("more than {} entities and components in one build", kMaximumObjectsInABuild));
}

// Runs when the whole tree exists, so a field may refer to an entity built after its own. A
// failure leaves the earlier fields written, and the callers discard the whole build.
void EntityBuilder::ReadPendingFields() {
    bool widgets = false;
    for (const PendingFields& pending : pending_) {
        FileContext& context = *pending.context;
        // Puts back the place where the fields were queued, so an error names that place and not
        // where the context last stood.
        context.SetPathParts(pending.jsonPath);
        context.ReadFields(*pending.type, pending.type->self(pending.component), *pending.fields);
        widgets = widgets || pending.component->engineKinds() != 0;
    }
    // A widget's layout values are written in place, not through their setters.
    if (widgets) NoteLayoutChange();
}

// Destroys the roots while the contexts still exist, then drops the queue, whose component
// pointers no longer point to anything.
void EntityBuilder::Abandon() {
    for (Entity* root : createdRoots_) world_.DestroyImmediate(root);
    createdRoots_.clear();
    contexts_.clear();
    pending_.clear();
}

}  // namespace td

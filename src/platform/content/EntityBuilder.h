#pragma once
// Builds entities from content: whole scenes and instances of entity templates. Building runs in
// three passes — create the tree with its components, read every field (references to entities
// of the same file resolve now that all exist), then run creation and enabling — so a component's
// creation step sees a finished tree.

#include "platform/core/Entity.h"
#include "platform/core/FieldCodec.h"

#include <memory>
#include <string>
#include <vector>

namespace td {

class World;
class Registry;
class Resources;
struct EntityTemplate;
struct RecycleBin;

class EntityBuilder {
  public:
    explicit EntityBuilder(World& world);
    ~EntityBuilder();

    // Builds every entity of a scene document ({"entities": [...]}) into `scene` and returns the
    // roots. On bad content nothing is left behind and a ContentError names the problem.
    std::vector<Entity*> BuildScene(const Json& document, const std::string& file, SceneId scene);
    // The same without the creation steps: the caller runs World::FinishConstruction on each root
    // (a scene switch destroys the old scene in between).
    std::vector<Entity*> BuildSceneUnfinished(const Json& document, const std::string& file, SceneId scene);

    // Creates an instance of a template at a world position and rotation, under `parent` if
    // given. Throws ContentError on bad content (nothing is left behind). A destroyed instance
    // of the same template is reset and reused when the template allows it (see JudgeReuse).
    Entity* Instantiate(const EntityTemplate& entityTemplate, Vector3 position, float rotation,
                        Entity* parent);

  private:
    class FileContext;
    struct PendingFields {
        Component* component;
        const TypeInfo* type;
        const Json* fields;
        FileContext* context;
        std::vector<std::string> jsonPath;
    };

    // Builds one entry: an entity, a template instance, or the entities a generator makes of it.
    void BuildEntry(const Json& json, Entity* parent, SceneId scene, FileContext& context,
                    std::vector<Entity*>& built);
    const Json& Generate(const Json& json, FileContext& context);
    Entity* BuildEntity(const Json& json, Entity* parent, SceneId scene, FileContext& context);
    Entity* BuildTemplateInstance(const Json& json, Entity* parent, SceneId scene, FileContext& context);
    void BuildChildren(const Json& json, Entity& parent, SceneId scene, FileContext& context);
    void ApplyEntityKeys(Entity& entity, const Json& json, FileContext& context);
    void AddComponents(Entity& entity, const Json& list, FileContext& context);
    void AddOverrides(Entity& root, const Json& list, FileContext& context);
    void ReadPendingFields();
    // Counts what the build makes and stops it past a bound, naming the place it got to.
    void CountObjects(size_t count, const FileContext& context);
    // A template is reused when its first instance was built without a message in the log, every
    // component type is reusable and no field that the template sets names part of the file. It
    // then gets its fresh instance, built outside the world.
    void JudgeReuse(RecycleBin& bin, const EntityTemplate& entityTemplate, const Entity& built,
                    bool builtQuietly) const;
    bool PendingFieldsNameTheFile() const;
    static bool AllReusable(const Entity& entity);
    // Destroys everything this build made so far.
    void Abandon();
    FileContext& NewContext(const std::string& file);

    World& world_;
    Registry& registry_;
    Resources& resources_;
    std::vector<std::unique_ptr<FileContext>> contexts_;
    std::vector<PendingFields> pending_;
    int depth_ = 0;
    size_t objectsBuilt_ = 0;            // entities and components made by this build so far
    Entity* topParent_ = nullptr;        // the parent the whole build goes under
    std::vector<Entity*> createdRoots_;  // entities made directly under it
    std::vector<std::unique_ptr<Entity>>* outside_ = nullptr;  // builds a fresh instance outside the world
};

}  // namespace td

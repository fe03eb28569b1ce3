#include "content/SkinPieces.h"

#include "content/MeshParts.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UiRect.h"
#include "screens/SkinModels.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <vector>

namespace {

// One shape of a look. In 3D: a mesh at a position and size on the head's holder (units of the
// head, y up), tilted about z. As an icon: the same outline seen from the front on a 100 × 100
// grid centred on the icon, y up; a cone is drawn as a stepped triangle, a torus as a ring.
struct Shape {
    const char* mesh;
    glm::vec3 at;
    glm::vec3 size;
    glm::vec4 color;
    float tilt = 0.0F;
};

constexpr glm::vec4 kRed{0.93F, 0.24F, 0.30F, 1};
constexpr glm::vec4 kYellow{1.0F, 0.82F, 0.16F, 1};
constexpr glm::vec4 kBlack{0.14F, 0.13F, 0.18F, 1};
constexpr glm::vec4 kBlue{0.20F, 0.50F, 0.98F, 1};
constexpr glm::vec4 kWhite{0.97F, 0.97F, 0.95F, 1};
constexpr glm::vec4 kPink{1.0F, 0.55F, 0.78F, 1};
constexpr glm::vec4 kSteel{0.62F, 0.66F, 0.72F, 1};
constexpr glm::vec4 kBone{0.96F, 0.92F, 0.80F, 1};
constexpr glm::vec4 kMaroon{0.62F, 0.12F, 0.28F, 1};
constexpr glm::vec4 kPurple{0.48F, 0.26F, 0.82F, 1};
constexpr glm::vec4 kGreen{0.30F, 0.85F, 0.35F, 1};
constexpr glm::vec4 kOrange{1.0F, 0.55F, 0.12F, 1};

// Positions and sizes in head units; the icon maps one head unit to 65 grid units, with the
// head's top (y = 0 on the holder) at grid y = -8.
const std::vector<Shape>& look(int skin) {
    static const std::vector<Shape> looks[SkinPieces::kCount] = {
        // 1 party hat with a pompom
        {{"cone", {0, 0.30F, 0}, {0.55F, 0.65F, 0.55F}, kRed}, {"sphere", {0, 0.70F, 0}, {0.22F, 0.22F, 0.22F}, kYellow}},
        // 2 crown: a band with three points and a gem
        {{"cylinder", {0, 0.10F, 0}, {0.75F, 0.22F, 0.75F}, kYellow},
         {"cone", {-0.26F, 0.35F, 0}, {0.2F, 0.3F, 0.2F}, kYellow},
         {"cone", {0, 0.38F, 0}, {0.22F, 0.36F, 0.22F}, kYellow},
         {"cone", {0.26F, 0.35F, 0}, {0.2F, 0.3F, 0.2F}, kYellow},
         {"sphere", {0, 0.10F, 0.36F}, {0.14F, 0.14F, 0.08F}, kRed}},
        // 3 top hat: brim, tall crown, red band
        {{"cylinder", {0, 0.02F, 0}, {1.05F, 0.06F, 1.05F}, kBlack},
         {"cylinder", {0, 0.35F, 0}, {0.6F, 0.62F, 0.6F}, kBlack},
         {"cylinder", {0, 0.14F, 0}, {0.62F, 0.1F, 0.62F}, kRed}},
        // 4 cap: a dome and a peak to the front
        {{"sphere", {0, 0.0F, 0}, {0.82F, 0.5F, 0.82F}, kBlue}, {"box", {0.36F, 0.0F, 0}, {0.45F, 0.06F, 0.55F}, kWhite}},
        // 5 unicorn horn, striped
        {{"cone", {0, 0.38F, 0}, {0.2F, 0.75F, 0.2F}, kWhite},
         {"cylinder", {0, 0.22F, 0}, {0.17F, 0.05F, 0.17F}, kPink},
         {"cylinder", {0, 0.42F, 0}, {0.12F, 0.05F, 0.12F}, kPink}},
        // 6 viking helmet: a steel dome and two horns
        {{"sphere", {0, 0.0F, 0}, {0.85F, 0.55F, 0.85F}, kSteel},
         {"cone", {-0.48F, 0.22F, 0}, {0.16F, 0.42F, 0.16F}, kBone, 35.0F},
         {"cone", {0.48F, 0.22F, 0}, {0.16F, 0.42F, 0.16F}, kBone, -35.0F}},
        // 7 halo floating above the head
        {{"torus", {0, 0.42F, 0}, {0.8F, 0.12F, 0.8F}, kYellow}},
        // 8 chef's hat: a band and a puff
        {{"cylinder", {0, 0.14F, 0}, {0.62F, 0.28F, 0.62F}, kWhite},
         {"sphere", {-0.2F, 0.42F, 0}, {0.42F, 0.38F, 0.42F}, kWhite},
         {"sphere", {0.2F, 0.42F, 0}, {0.42F, 0.38F, 0.42F}, kWhite},
         {"sphere", {0, 0.52F, 0}, {0.45F, 0.4F, 0.45F}, kWhite}},
        // 9 beret, tilted, with its stalk
        {{"sphere", {0.08F, 0.05F, 0}, {0.9F, 0.22F, 0.9F}, kMaroon, -12.0F},
         {"cylinder", {0.08F, 0.2F, 0}, {0.06F, 0.12F, 0.06F}, kMaroon}},
        // 10 wizard hat: wide brim, tall cone, a star
        {{"cylinder", {0, 0.02F, 0}, {1.0F, 0.05F, 1.0F}, kPurple},
         {"cone", {0, 0.5F, 0}, {0.55F, 0.95F, 0.55F}, kPurple},
         {"sphere", {0, 0.42F, 0.2F}, {0.16F, 0.16F, 0.06F}, kYellow}},
        // 11 alien antennae with glowing tips
        {{"cylinder", {-0.2F, 0.25F, 0}, {0.06F, 0.5F, 0.06F}, kGreen, 15.0F},
         {"cylinder", {0.2F, 0.25F, 0}, {0.06F, 0.5F, 0.06F}, kGreen, -15.0F},
         {"sphere", {-0.27F, 0.52F, 0}, {0.18F, 0.18F, 0.18F}, kOrange},
         {"sphere", {0.27F, 0.52F, 0}, {0.18F, 0.18F, 0.18F}, kOrange}},
    };
    return looks[(skin - 1) % SkinPieces::kCount];
}

constexpr float kGridPerUnit = 65.0F;
constexpr float kHeadTop = -8.0F;

// A flat shape on the icon, `pixel` reference pixels per grid unit.
void flat(engine::GameObject& parent, const char* picture, glm::vec2 centre, glm::vec2 size, glm::vec4 color, float pixel) {
    engine::Panel& p = UiFactory::panel(parent, "Shape", {.size = size * pixel, .offset = centre * pixel}, color);
    p.picture = picture;
}

void drawIcon(engine::GameObject& icon, int skin, float pixel) {
    // The head itself, so every piece reads as worn.
    flat(icon, "circle", {0, kHeadTop - 28.0F}, {56, 56}, {1.0F, 0.85F, 0.70F, 1}, pixel);
    for (const Shape& s : look(skin)) {
        const glm::vec2 centre{s.at.x * kGridPerUnit, kHeadTop + s.at.y * kGridPerUnit};
        const glm::vec2 size{s.size.x * kGridPerUnit, s.size.y * kGridPerUnit};
        const std::string mesh = s.mesh;
        if (mesh == "cone") {
            // A triangle of five steps, leaning with the piece's tilt.
            constexpr int kSteps = 5;
            for (int i = 0; i < kSteps; ++i) {
                const float f = (static_cast<float>(i) + 0.5F) / kSteps;
                const float y = -size.y / 2.0F + size.y * f;
                const float lean = -s.tilt / 90.0F * size.y * f;
                flat(icon, "rounded", {centre.x + lean, centre.y + y}, {size.x * (1.0F - f) + 4.0F, size.y / kSteps + 1.0F},
                     s.color, pixel);
            }
        } else if (mesh == "torus") {
            // Seen from the front a ring is a band, its far side a shade darker.
            flat(icon, "rounded", centre, {size.x, size.y + 8.0F}, s.color, pixel);
            flat(icon, "rounded", centre, {size.x - 14.0F, 4.0F}, glm::vec4(glm::vec3(s.color) * 0.75F, 1.0F), pixel);
        } else if (mesh == "sphere") {
            flat(icon, size.x > size.y * 1.6F ? "rounded" : "circle", centre, size, s.color, pixel);
        } else {
            flat(icon, mesh == "box" ? "" : "rounded", centre, size, s.color, pixel);
        }
    }
}

}  // namespace

engine::GameObject& SkinPieces::head(engine::GameObject& holder, int skin) {
    engine::GameObject& piece = holder.scene().createObject(name(skin), &holder);
    // A little larger than life, so the piece reads at the size the runner is seen at.
    piece.transform().setLocalScale(glm::vec3(1.25F));
    for (const Shape& s : look(skin)) {
        engine::GameObject& part = MeshParts::part(piece, "Part", s.mesh, s.at, s.size, MeshParts::colour(s.color));
        part.transform().setLocalEulerAngles({0.0F, 0.0F, s.tilt});
    }
    piece.setActive(false);
    return piece;
}

engine::GameObject& SkinPieces::icon(engine::GameObject& parent, const std::string& objectName, int skin,
                                     const UiFactory::Place& place) {
    engine::GameObject& icon = UiFactory::rect(parent, objectName, place);
    // The grid is 100 units across the icon's shorter side.
    drawIcon(icon, skin, std::min(place.size.x, place.size.y) / 100.0F);
    return icon;
}

void SkinPieces::registerModels() {
    for (int skin = 1; skin <= kCount; ++skin) {
        // The reward screens place a model at a scale of 100 to 250 and 2.6 times that below its
        // parent: the model is 1.4 units across with its picture 2.6 units above its origin, so
        // every screen shows it centred where it puts it.
        SkinModels::add(SkinModels::kFolder + name(skin), engine::Prefab(name(skin), [skin](engine::GameObject& root) {
                            root.addComponent<engine::UiRect>().size = {1.4F, 1.4F};
                            icon(root, "Icon", skin, {.size = {1.4F, 1.4F}, .offset = {0.0F, 2.6F}});
                        }));
    }
}

#include "mesh_import.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <assimp/Importer.hpp>
#include <cmath>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

#include "errors.h"
#include "ramp.h"

namespace render {
namespace {

// World axes: x to the right, y away from the viewer, z up.  Assimp's
// y-up axes (z toward the viewer) turn into them without a mirror.
aiVector3D to_world_axes(const aiVector3D &v, bool z_up) {
    return z_up ? v : aiVector3D(v.x, -v.z, v.y);
}

// Key of an integer world point; the model lies within +-2^20 units.
uint64_t point_key(int32_t x, int32_t y, int32_t z) {
    auto part = [](int32_t v) { return static_cast<uint64_t>(v + (1 << 20)) & 0x1fffff; };
    return part(x) << 42 | part(y) << 21 | part(z);
}

}  // namespace

void import_mesh(displist *dl, const std::string &path, int32_t radius, bool z_up) {
    Assimp::Importer importer;
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT);
    // Reading and post-processing separately tells a file without faces
    // (the post-processing refuses it) from one the importer cannot read.
    const aiScene *scene = importer.ReadFile(path, 0);
    // The importer turns a failed allocation into its error text; the
    // caller reports it against the memory budget.
    if (!scene && std::strcmp(importer.GetErrorString(), "std::bad_alloc") == 0)
        throw std::bad_alloc();
    if (!scene) throw input_error(path, std::string("cannot import: ") + importer.GetErrorString());
    bool drawable = false;
    for (unsigned m = 0; m < scene->mNumMeshes && !drawable; ++m)
        for (unsigned f = 0; f < scene->mMeshes[m]->mNumFaces && !drawable; ++f)
            drawable = scene->mMeshes[m]->mFaces[f].mNumIndices >= 2;
    if (!drawable) throw input_error(path, "the mesh has no faces or lines to draw");
    scene = importer.ApplyPostProcessing(aiProcess_ValidateDataStructure | aiProcess_Triangulate |
                                         aiProcess_JoinIdenticalVertices |
                                         aiProcess_PreTransformVertices | aiProcess_SortByPType);
    if (!scene && std::strcmp(importer.GetErrorString(), "std::bad_alloc") == 0)
        throw std::bad_alloc();
    if (!scene) throw input_error(path, std::string("cannot import: ") + importer.GetErrorString());

    // Bounds of the vertices that faces use, in world axes.
    size_t vertices = 0, faces = 0;
    aiVector3D low(INFINITY, INFINITY, INFINITY), high(-INFINITY, -INFINITY, -INFINITY);
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh *mesh = scene->mMeshes[m];
        if (mesh->mNumFaces == 0) continue;
        vertices += mesh->mNumVertices;
        faces += mesh->mNumFaces;
        for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
            aiVector3D p = to_world_axes(mesh->mVertices[v], z_up);
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                throw input_error(path, "a vertex has no finite position");
            low = aiVector3D(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = aiVector3D(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
    }
    if (faces == 0) throw input_error(path, "the mesh has no faces or lines to draw");
    if (vertices > 20000000 || faces > 20000000)
        throw input_error(path, "the mesh is too large (more than 20 million vertices or faces)");

    // Halved before they are added and measured in double, so that a model
    // reaching to the ends of the float range keeps a finite centre and
    // extent (low + high, or a difference, would overflow in float).
    aiVector3D centre = low * 0.5f + high * 0.5f;
    double extent = 0;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh *mesh = scene->mMeshes[m];
        for (unsigned v = 0; mesh->mNumFaces && v < mesh->mNumVertices; ++v) {
            aiVector3D p = to_world_axes(mesh->mVertices[v], z_up);
            double dx = double(p.x) - centre.x, dy = double(p.y) - centre.y,
                   dz = double(p.z) - centre.z;
            extent = std::max(extent, std::sqrt(dx * dx + dy * dy + dz * dz));
        }
    }
    if (!(extent > 0)) throw input_error(path, "the mesh has no extent: all its vertices coincide");

    // Real coordinates become world units through the display list itself.
    dl->scale = static_cast<float>(radius / extent);
    displist_set_origin(dl, centre.x, centre.y, centre.z);
    if (!point_init(&dl->points, static_cast<int32_t>(vertices)) ||
        !object_init(&dl->objects, static_cast<int32_t>(2 * faces), dl->object_size))
        throw input_error(path, "not enough memory for the mesh");

    std::unordered_map<uint64_t, int32_t> points;
    points.reserve(vertices);
    std::vector<int32_t> remap;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh *mesh = scene->mMeshes[m];
        if (mesh->mNumFaces == 0) continue;
        remap.resize(mesh->mNumVertices);
        for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
            aiVector3D p = to_world_axes(mesh->mVertices[v], z_up);
            int32_t x, y, z;
            displist_real_to_int(dl, &x, &y, &z, p.x, p.y, p.z);
            auto [at, added] = points.try_emplace(point_key(x, y, z), dl->point_count);
            if (added) point_add(dl->points, &dl->point_count, x, y, z);
            remap[v] = at->second;
        }
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace &face = mesh->mFaces[f];
            if (face.mNumIndices == 2) {
                int32_t a = remap[face.mIndices[0]], b = remap[face.mIndices[1]];
                if (a != b)
                    object_gen_vector(dl->objects, &dl->object_count, dl->object_size,
                                      material_model, a, b, 0, OBJ_VECTOR);
                continue;
            }
            // A fan over the face; the triangulation leaves three corners.
            // Files wind their front faces counter-clockwise; the library's
            // front side is clockwise as the viewer sees it, so the corners
            // go in reverse.
            for (unsigned k = 2; k < face.mNumIndices; ++k) {
                int32_t corner[3] = {remap[face.mIndices[0]], remap[face.mIndices[k]],
                                     remap[face.mIndices[k - 1]]};
                if (corner[0] == corner[1] || corner[1] == corner[2] || corner[0] == corner[2])
                    continue;  // two corners on one world point: nothing to draw
                if (dl->object_count == static_cast<int32_t>(2 * faces)) break;
                object_gen_plate(dl->objects, &dl->object_count, dl->object_size,
                                 material_model, corner, 3, 0, OBJ_PLATE, 0);
            }
        }
    }
    if (dl->object_count == 0) throw input_error(path, "the mesh has no faces or lines to draw");
}

}  // namespace render

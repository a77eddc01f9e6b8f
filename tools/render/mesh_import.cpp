// SPDX-License-Identifier: MIT
#include "mesh_import.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <assimp/Importer.hpp>
#include <strings.h>

#include <algorithm>
#include <array>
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

bool z_up_by_format(const std::string &path) {
    for (const char *ext : {".stl", ".3mf", ".amf"}) {
        size_t n = std::strlen(ext);
        if (path.size() > n && strcasecmp(path.c_str() + path.size() - n, ext) == 0) return true;
    }
    return false;
}

void import_mesh(displist *dl, const std::string &path, int32_t radius, bool z_up) {
    Assimp::Importer importer;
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
    // Only the triangulation of polygons: the renderer joins vertices by
    // their world point itself, places the meshes by their nodes itself and
    // checks the indices it reads, which Assimp's joining, pre-transforming
    // and validation would each do again at a cost.
    scene = importer.ApplyPostProcessing(aiProcess_Triangulate);
    if (!scene && std::strcmp(importer.GetErrorString(), "std::bad_alloc") == 0)
        throw std::bad_alloc();
    if (!scene) throw input_error(path, std::string("cannot import: ") + importer.GetErrorString());

    // Every placement of a mesh by the node tree, with its transformation.
    struct Instance {
        const aiMesh *mesh;
        aiMatrix4x4 to_file;
    };
    std::vector<Instance> instances;
    std::vector<std::pair<const aiNode *, aiMatrix4x4>> nodes;
    if (scene->mRootNode) nodes.push_back({scene->mRootNode, scene->mRootNode->mTransformation});
    while (!nodes.empty()) {
        auto [node, m] = nodes.back();
        nodes.pop_back();
        for (unsigned k = 0; k < node->mNumMeshes; ++k)
            if (node->mMeshes[k] < scene->mNumMeshes)
                instances.push_back({scene->mMeshes[node->mMeshes[k]], m});
        for (unsigned c = 0; c < node->mNumChildren; ++c)
            nodes.push_back({node->mChildren[c], m * node->mChildren[c]->mTransformation});
        if (instances.size() > 100000)
            throw input_error(path, "the mesh is too large (more than 100000 placed meshes)");
    }
    // Meshes of single points alone draw nothing and frame nothing.
    instances.erase(std::remove_if(instances.begin(), instances.end(),
                                   [](const Instance &in) {
                                       return in.mesh->mNumFaces == 0 ||
                                              in.mesh->mPrimitiveTypes == aiPrimitiveType_POINT;
                                   }),
                    instances.end());
    auto world = [&](const Instance &in, unsigned v) {
        return to_world_axes(in.to_file * in.mesh->mVertices[v], z_up);
    };

    // Bounds of the vertices that faces use, in world axes.
    size_t vertices = 0, faces = 0;
    aiVector3D low(INFINITY, INFINITY, INFINITY), high(-INFINITY, -INFINITY, -INFINITY);
    for (const Instance &in : instances) {
        const aiMesh *mesh = in.mesh;
        if (mesh->mNumFaces == 0) continue;
        vertices += mesh->mNumVertices;
        faces += mesh->mNumFaces;
        for (unsigned f = 0; f < mesh->mNumFaces; ++f)
            for (unsigned k = 0; k < mesh->mFaces[f].mNumIndices; ++k)
                if (mesh->mFaces[f].mIndices[k] >= mesh->mNumVertices)
                    throw input_error(path, "a face names a vertex outside its mesh");
        for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
            aiVector3D p = world(in, v);
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                throw input_error(path, "a vertex has no finite position");
            low = aiVector3D(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = aiVector3D(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
    }
    if (faces == 0) throw input_error(path, "the mesh has no faces or lines to draw");

    // Halved before they are added and measured in double, so that a model
    // reaching to the ends of the float range keeps a finite centre and
    // extent (low + high, or a difference, would overflow in float).
    aiVector3D centre = low * 0.5f + high * 0.5f;
    double extent = 0;
    for (const Instance &in : instances)
        for (unsigned v = 0; v < in.mesh->mNumVertices; ++v) {
            aiVector3D p = world(in, v);
            double dx = double(p.x) - centre.x, dy = double(p.y) - centre.y,
                   dz = double(p.z) - centre.z;
            extent = std::max(extent, std::sqrt(dx * dx + dy * dy + dz * dz));
        }
    if (!(extent > 0)) throw input_error(path, "the mesh has no extent: all its vertices coincide");

    // Real coordinates become world units through the display list itself.
    dl->scale = static_cast<float>(radius / extent);
    displist_set_origin(dl, centre.x, centre.y, centre.z);

    // The distinct world points first, so that the point table has their
    // number exactly.
    std::unordered_map<uint64_t, int32_t> points;
    points.reserve(vertices);
    std::vector<std::array<int32_t, 3>> positions;
    std::vector<int32_t> remap;  // per instance vertex, its point
    remap.reserve(vertices);
    for (const Instance &in : instances) {
        if (in.mesh->mNumFaces == 0) continue;
        for (unsigned v = 0; v < in.mesh->mNumVertices; ++v) {
            aiVector3D p = world(in, v);
            int32_t x, y, z;
            displist_real_to_int(dl, &x, &y, &z, p.x, p.y, p.z);
            auto [at, added] =
                points.try_emplace(point_key(x, y, z), static_cast<int32_t>(positions.size()));
            if (added) positions.push_back({x, y, z});
            remap.push_back(at->second);
        }
    }
    if (!point_init(&dl->points, static_cast<int32_t>(positions.size())) ||
        !object_init(&dl->objects, static_cast<int32_t>(2 * faces), dl->object_size))
        throw input_error(path, "not enough memory for the mesh");
    for (const auto &p : positions) point_add(dl->points, &dl->point_count, p[0], p[1], p[2]);

    size_t base = 0;
    for (const Instance &in : instances) {
        const aiMesh *mesh = in.mesh;
        if (mesh->mNumFaces == 0) continue;
        const int32_t *at = remap.data() + base;
        base += mesh->mNumVertices;
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace &face = mesh->mFaces[f];
            if (face.mNumIndices == 2) {
                int32_t a = at[face.mIndices[0]], b = at[face.mIndices[1]];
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
                int32_t corner[3] = {at[face.mIndices[0]], at[face.mIndices[k]],
                                     at[face.mIndices[k - 1]]};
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

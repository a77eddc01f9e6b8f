// SPDX-License-Identifier: MIT
#include "assimp_read.h"

#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <assimp/Importer.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "up_axis.h"

namespace render {
namespace {

[[noreturn]] void refuse(const std::string &reason) { throw import_failure(wire_failure, reason); }

// The importer turns a failed allocation into its error text.
[[noreturn]] void cannot_import(const Assimp::Importer &importer) {
    if (std::strcmp(importer.GetErrorString(), "std::bad_alloc") == 0)
        throw import_failure(wire_out_of_memory, "");
    refuse(std::string("cannot import: ") + importer.GetErrorString());
}

// Reading and post-processing separately tells a file without faces (the
// post-processing refuses it) from one the importer cannot read.
const aiScene *open_scene(Assimp::Importer &importer, const std::string &path) {
    const aiScene *scene = importer.ReadFile(path, 0);
    if (!scene) cannot_import(importer);
    bool drawable = false, points = false;
    for (unsigned m = 0; m < scene->mNumMeshes && !drawable; ++m) {
        const aiMesh *mesh = scene->mMeshes ? scene->mMeshes[m] : nullptr;
        points |= mesh && mesh->mVertices && mesh->mNumVertices > 0;
        for (unsigned f = 0; mesh && mesh->mFaces && f < mesh->mNumFaces && !drawable; ++f)
            drawable = mesh->mFaces[f].mNumIndices >= 2;
    }
    if (!drawable && !points) refuse("the mesh has no faces or lines to draw");
    // A file of points: nothing to triangulate, and the tool draws each.
    if (!drawable) return scene;
    // Only the triangulation of polygons: the renderer joins vertices by
    // their world point itself and places the meshes by their nodes here,
    // which Assimp's joining and pre-transforming would each do again at a
    // cost; the checks below stand in for its validation.
    scene = importer.ApplyPostProcessing(aiProcess_Triangulate);
    if (!scene) cannot_import(importer);
    return scene;
}

// A placement of a mesh by the node tree, with its transformation.
struct Instance {
    const aiMesh *mesh;
    aiMatrix4x4 to_file;
};

constexpr size_t most_instances = 100000;
// A node tree is walked at most this far: a damaged file may make its
// nodes a cycle, which would otherwise be walked for ever.
constexpr size_t most_node_visits = 1000000;

// Every placement of a mesh.  Importers of damaged files leave nodes with
// child or mesh counts but no arrays, and null children (RAW files with
// colours or textures): such parts are skipped, never read.
std::vector<Instance> place_meshes(const aiScene *scene) {
    std::vector<Instance> instances;
    std::vector<std::pair<const aiNode *, aiMatrix4x4>> nodes;
    if (scene->mRootNode) nodes.push_back({scene->mRootNode, scene->mRootNode->mTransformation});
    for (size_t visits = 0; !nodes.empty(); ++visits) {
        if (visits == most_node_visits) refuse("the file's node tree is too large or a cycle");
        auto [node, m] = nodes.back();
        nodes.pop_back();
        if (node->mMeshes)
            for (unsigned k = 0; k < node->mNumMeshes; ++k)
                if (node->mMeshes[k] < scene->mNumMeshes && scene->mMeshes &&
                    scene->mMeshes[node->mMeshes[k]])
                    instances.push_back({scene->mMeshes[node->mMeshes[k]], m});
        if (node->mChildren)
            for (unsigned c = 0; c < node->mNumChildren; ++c)
                if (const aiNode *child = node->mChildren[c])
                    nodes.push_back({child, m * child->mTransformation});
        if (instances.size() > most_instances)
            refuse("the mesh is too large (more than 100000 placed meshes)");
    }
    // Meshes of single points beside faces draw nothing and frame nothing;
    // a file of points alone is drawn as its points.
    auto points_only = [](const Instance &in) {
        return in.mesh->mNumFaces == 0 || !in.mesh->mFaces ||
               in.mesh->mPrimitiveTypes == aiPrimitiveType_POINT;
    };
    if (!std::all_of(instances.begin(), instances.end(), points_only))
        instances.erase(std::remove_if(instances.begin(), instances.end(), points_only),
                        instances.end());
    return instances;
}

// The vertical axis an FBX file states in its settings; other formats
// state none that the importer keeps.
uint32_t stated_up(const aiScene *scene) {
    int32_t axis = -1, sign = 1;
    if (!scene->mMetaData || !scene->mMetaData->Get("UpAxis", axis)) return up_unstated;
    scene->mMetaData->Get("UpAxisSign", sign);
    if (axis < 0 || axis > 2) return up_unstated;
    return uint32_t(sign < 0 ? up_minus_x + axis : up_plus_x + axis);
}

uint32_t rgb(float r, float g, float b) {
    auto channel = [](float c) {
        return uint32_t(std::lround(std::clamp(std::isfinite(c) ? c : 0.0f, 0.0f, 1.0f) * 255));
    };
    return channel(r) << 16 | channel(g) << 8 | channel(b);
}

// The diffuse colour of the mesh's material; none for the materials the
// importer makes up for a file that states none: STL and OBJ get one named
// DefaultMaterial, OFF and PLY one without a name.
uint32_t material_colour(const aiScene *scene, const aiMesh *mesh) {
    if (!scene->mMaterials || mesh->mMaterialIndex >= scene->mNumMaterials) return no_colour;
    const aiMaterial *material = scene->mMaterials[mesh->mMaterialIndex];
    if (!material) return no_colour;
    aiString name;
    if (material->Get(AI_MATKEY_NAME, name) != AI_SUCCESS ||
        std::strcmp(name.C_Str(), AI_DEFAULT_MATERIAL_NAME) == 0)
        return no_colour;
    aiColor4D c;
    if (aiGetMaterialColor(material, AI_MATKEY_COLOR_DIFFUSE, &c) != AI_SUCCESS) return no_colour;
    return rgb(c.r, c.g, c.b);
}

// The vertices, faces and colours of one placement, appended to out.
void append_instance(const aiScene *scene, const Instance &in, ImportedMesh &out) {
    const aiMesh *mesh = in.mesh;
    if (mesh->mNumVertices > 0 && !mesh->mVertices) refuse("a mesh has no vertex positions");
    if (out.vertex_count() + mesh->mNumVertices > wire_largest_count)
        refuse("the mesh is too large (more than 2^31 placed vertices)");
    const uint32_t base = uint32_t(out.vertex_count());
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        const aiFace &face = mesh->mFaces[f];
        if (face.mNumIndices > 0 && !face.mIndices) refuse("a face has no vertex indices");
        for (unsigned k = 0; k < face.mNumIndices; ++k)
            if (face.mIndices[k] >= mesh->mNumVertices)
                refuse("a face names a vertex outside its mesh");
    }
    for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
        const aiVector3D p = in.to_file * mesh->mVertices[v];
        out.positions.insert(out.positions.end(), {p.x, p.y, p.z});
    }
    const uint32_t colour = material_colour(scene, mesh);
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        const aiFace &face = mesh->mFaces[f];
        if (face.mNumIndices == 2) {
            out.lines.insert(out.lines.end(), {base + face.mIndices[0], base + face.mIndices[1]});
            out.line_colours.push_back(colour);
            continue;
        }
        // A fan over the face; the triangulation leaves three corners.
        for (unsigned k = 2; k < face.mNumIndices; ++k) {
            out.triangles.insert(out.triangles.end(), {base + face.mIndices[0],
                                                       base + face.mIndices[k - 1],
                                                       base + face.mIndices[k]});
            out.triangle_colours.push_back(colour);
        }
    }
    if (out.triangles.size() / 3 > wire_largest_count || out.lines.size() / 2 > wire_largest_count)
        refuse("the mesh is too large (more than 2^31 faces)");
    const aiColor4D *colours = mesh->mColors[0];
    if (colours || !out.vertex_colours.empty()) {
        out.vertex_colours.resize(base, no_colour);
        for (unsigned v = 0; v < mesh->mNumVertices; ++v)
            out.vertex_colours.push_back(colours ? rgb(colours[v].r, colours[v].g, colours[v].b)
                                                 : no_colour);
    }
}

}  // namespace

ImportedMesh read_mesh_file(const std::string &path) {
    Assimp::Importer importer;
    const aiScene *scene = open_scene(importer, path);
    ImportedMesh out;
    out.up = choose_up(path, stated_up(scene));
    const std::vector<Instance> instances = place_meshes(scene);
    // The arrays' sizes, near enough, before they grow: a mesh of millions
    // of vertices is otherwise copied again at every doubling.
    size_t vertices = 0, faces = 0;
    for (const Instance &in : instances) vertices += in.mesh->mNumVertices, faces += in.mesh->mNumFaces;
    out.positions.reserve(std::min<size_t>(3 * vertices, 3u * wire_largest_count));
    out.triangles.reserve(std::min<size_t>(3 * faces, 3u * wire_largest_count));
    out.triangle_colours.reserve(std::min<size_t>(faces, wire_largest_count));
    for (const Instance &in : instances) append_instance(scene, in, out);
    // Material colours go only where some face has one.
    if (std::all_of(out.triangle_colours.begin(), out.triangle_colours.end(),
                    [](uint32_t c) { return c == no_colour; }) &&
        std::all_of(out.line_colours.begin(), out.line_colours.end(),
                    [](uint32_t c) { return c == no_colour; })) {
        out.triangle_colours.clear();
        out.line_colours.clear();
    }
    return out;
}

}  // namespace render

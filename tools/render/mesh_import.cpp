// SPDX-License-Identifier: MIT
#include "mesh_import.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <assimp/Importer.hpp>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "errors.h"
#include "mesh_fill.h"
#include "vivavoru61_frame.h"

namespace render {

bool z_up_by_format(const std::string &path) {
    for (const char *ext : {".stl", ".3mf", ".amf"}) {
        size_t n = std::strlen(ext);
        if (path.size() > n && strcasecmp(path.c_str() + path.size() - n, ext) == 0) return true;
    }
    return false;
}

bool import_mesh(displist *dl, const std::string &path, int32_t radius, bool z_up,
                 float crease_degrees) {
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

    // Every placed vertex in the file's axes, and the faces on them: lines
    // as faces of two indices, so that lines and triangles keep their order.
    std::vector<float> positions;
    std::vector<uint32_t> faces;
    size_t base = 0;
    for (const Instance &in : instances) {
        const aiMesh *mesh = in.mesh;
        for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
            const aiVector3D p = in.to_file * mesh->mVertices[v];
            positions.insert(positions.end(), {p.x, p.y, p.z});
        }
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace &face = mesh->mFaces[f];
            for (unsigned k = 0; k < face.mNumIndices; ++k)
                if (face.mIndices[k] >= mesh->mNumVertices)
                    throw input_error(path, "a face names a vertex outside its mesh");
            auto at = [&](unsigned k) { return static_cast<uint32_t>(base + face.mIndices[k]); };
            if (face.mNumIndices == 2) faces.insert(faces.end(), {at(0), at(1), VVF_NO_INDEX});
            // A fan over the face; the triangulation leaves three corners.
            for (unsigned k = 2; k < face.mNumIndices; ++k)
                faces.insert(faces.end(), {at(0), at(k - 1), at(k)});
        }
        base += mesh->mNumVertices;
        if (base > size_t(VVF_MESH_MAX_COUNT))
            throw input_error(path, "the mesh is too large (more than " +
                                        std::to_string(VVF_MESH_MAX_COUNT) + " vertices)");
    }
    return load_mesh_arrays(dl, positions, faces, radius, z_up, crease_degrees, path);
}

}  // namespace render

// A module of its own resources that the resource tests load.
extern "C" __attribute__((visibility("default"))) int cloud_resource_module_marker()
{
    return 1;
}

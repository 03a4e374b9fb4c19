#include <gtest/gtest.h>

#include "game/Build_config.h"

// The room client's region list: the configuration's own, or every region at the service
// address when it names none.
TEST(Build_config, RoomServersComeFromTheConfigurationOrTheServiceAddress)
{
    auto listed = Build_config::FromJson(R"({"room_servers": [{"code": "eu", "host": "10.0.0.1", "port": 7351},
                                                               {"code": "us"}]})")
                      .Room_server_list();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].Host, "10.0.0.1");
    EXPECT_EQ(listed[0].Port, 7351);
    EXPECT_EQ(listed[1].Code, "us");
    EXPECT_EQ(listed[1].Port, 7350);

    auto fallback = Build_config::FromJson(R"({"regions": ["eu", "sa"], "service_port": 7400})").Room_server_list();
    ASSERT_EQ(fallback.size(), 2u);
    EXPECT_EQ(fallback[1].Code, "sa");
    EXPECT_EQ(fallback[1].Host, "127.0.0.1");
    EXPECT_EQ(fallback[1].Port, 7400);

    EXPECT_THROW(Build_config::FromJson(R"({"room_servers": [{"code": "eu", "port": 70000}]})"), std::exception);
}

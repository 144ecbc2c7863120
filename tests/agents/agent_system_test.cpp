/*
 * Checks how the agent system numbers, updates, removes and draws agents, and how an agent's
 * angles turn its forward vector. The fixture installs a new AgentSystem in the world of an idle
 * project. Probe agents write their updates and debug draws into one shared log, so a test can
 * compare the order of calls as a list of strings. Removal takes effect only after an update pass,
 * so tests request it and then run update before they look at the lists.
 */
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "agents/agent_system.h"
#include "engine/project.h"
#include "project_table/program_context.h"
#include "rendering/recording_renderer.h"
#include "world/terrain.h"
#include "world/world.h"
#include "support/idle_project.h"

namespace {

// An agent kind that reports its updates and debug draws.
class ProbeAgent : public Agent {
public:
    ProbeAgent(World& world, uint64_t id, std::vector<std::string>& log) : Agent(world, "Probe", id), log(log) {}
    void update(float) override
    {
        log.push_back("update " + std::to_string(id));
        if (on_update) {
            on_update();
        }
    }
    void draw_debug() override { log.push_back("debug " + std::to_string(id)); }
    std::function<void()> on_update;

private:
    std::vector<std::string>& log;
};

class AgentSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixture's agents member is a reference to the world's own pointer, so this
        // assignment installs the system in the world itself.
        agents = std::make_unique<AgentSystem>(world);
        testing::internal::CaptureStdout();
        agents->initialize();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "    Initializing Agent System...\n");
    }

    ProbeAgent* add()
    {
        // The returned pointer does not own the agent; it dangles once the agent is removed or the
        // system shuts down.
        return agents->adopt(std::make_unique<ProbeAgent>(world, agents->take_id("Probe"), log));
    }
    std::vector<uint64_t> ids() const
    {
        std::vector<uint64_t> result;
        for (const auto& agent : agents->get_all_agents()) {
            result.push_back(agent->get_id());
        }
        return result;
    }

    // Declared ahead of the project so that it is destroyed after it: the probes in the world's
    // agent system hold a reference to this vector.
    std::vector<std::string> log;
    // A fresh process of the test's own and an idle project whose world holds the agents.
    ProgramContext program;
    std::unique_ptr<Renderer>& renderer = program.get().renderer;
    IdleProject project;
    World& world = project.get_world();
    std::unique_ptr<AgentSystem>& agents = world.agents;
};

TEST_F(AgentSystemTest, CameraStartsHighAboveTheMapLookingDown)
{
    const CameraAgent* camera = agents->get_camera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->get_type(), "Camera");
    EXPECT_EQ(camera->get_position(), glm::vec3(40, 145, 50));
    // Comparing bit patterns allows no tolerance: the angle has to match to the last bit.
    EXPECT_EQ(std::bit_cast<uint32_t>(camera->get_pitch()), 0x3FC0201Du);
    EXPECT_EQ(std::bit_cast<uint32_t>(camera->get_yaw()), 0x3FC90FDBu);
    EXPECT_EQ(camera->get_roll(), 0.0f);
    // The camera is kept apart from the agent list, so the ids and counts in the other tests leave
    // it out.
    EXPECT_TRUE(agents->get_all_agents().empty());

    // Rows run up the screen and columns to the right; the map's middle is near the centre.
    const glm::mat4 view = camera->get_view_matrix();
    auto eye = [&](float x, float z) { return glm::vec3(view * glm::vec4(x, 0, z, 1)); };
    EXPECT_GT(eye(60, 50).y, eye(40, 50).y);
    EXPECT_GT(eye(50, 60).x, eye(50, 40).x);
    const glm::vec3 middle = eye(50, 50);
    // Dividing by depth gives the slope away from the view axis. The camera stands at x = 40 and
    // height 145, so the middle at x = 50 lies about 4 degrees off straight down, and the pitch
    // has to match that.
    EXPECT_LT(std::abs(middle.x / middle.z), 0.01f);
    EXPECT_LT(std::abs(middle.y / middle.z), 0.01f);
    EXPECT_LT(middle.z, 0.0f); // in front of a right-handed camera

    agents->destroy_agent(agents->get_camera());
    agents->update(0.1f);
    EXPECT_NE(agents->get_camera(), nullptr);
}

TEST_F(AgentSystemTest, TheFrameIsSeenThroughTheCamera)
{
    RecordingRenderer frame;
    frame.render(&project);
    EXPECT_EQ(frame.get_view(), agents->get_camera()->get_view_matrix());
    agents->get_camera()->set_position({-40, 100, 50});
    // The camera moved between the two frames, so a view kept from the first one would fail the
    // next check.
    frame.render(&project);
    EXPECT_EQ(frame.get_view(), agents->get_camera()->get_view_matrix());
}

TEST_F(AgentSystemTest, IdsCountPerTypeName)
{
    EXPECT_EQ(agents->take_id("A* Agent"), 0u);
    EXPECT_EQ(agents->take_id("FlameAgent"), 0u);
    EXPECT_EQ(agents->take_id("A* Agent"), 1u);
    add();
    add();
    // Removes the agent with id 0 in the next pass. The probe added afterwards still gets 2,
    // because 0 and 1 were already handed out.
    agents->destroy_agent(agents->get_all_agents()[0].get());
    agents->update(0.0f);
    EXPECT_EQ(add()->get_id(), 2u); // counters never go back
    EXPECT_EQ(agents->get_agents_of_type("Probe").size(), 2u);
}

TEST_F(AgentSystemTest, AgentsCreatedDuringThePassAreUpdatedInIt)
{
    ProbeAgent* first = add();
    add();
    first->on_update = [&] {
        first->on_update = nullptr;
        add();
    };
    // Agent 2 is added while agent 0 is being updated, so the pass has to reach entries appended
    // after it began.
    agents->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"update 0", "update 1", "update 2"}));
}

TEST_F(AgentSystemTest, SelfRemovalFinishesThePassAndTakesEffectAfterIt)
{
    ProbeAgent* doomed = add();
    add();
    doomed->on_update = [&] {
        // The request leaves the object alive until the pass ends, so the rest of this callback
        // can still run.
        agents->destroy_agent(doomed);
        agents->destroy_agent(doomed); // twice changes nothing
        log.push_back("still here");
    };
    agents->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"update 0", "still here", "update 1"}));
    EXPECT_EQ(ids(), std::vector<uint64_t>{1});
    // The per-type list holds raw pointers, so it has to drop the agent together with the owning
    // list.
    EXPECT_EQ(agents->get_agents_of_type("Probe"), std::vector<Agent*>{agents->get_all_agents()[0].get()});
}

TEST_F(AgentSystemTest, RemovingPositionsTwoAndFiveKeepsTheRestInOrder)
{
    for (int i = 0; i < 7; ++i) {
        add();
    }
    Agent* second = agents->get_all_agents()[2].get();
    Agent* fifth = agents->get_all_agents()[5].get();
    static_cast<ProbeAgent*>(agents->get_all_agents()[0].get())->on_update = [&] {
        // Removing by remembered index would go wrong here: once agent 2 is gone, agent 5 stands
        // at index 4 and index 5 holds agent 6.
        agents->destroy_agent(fifth);
        agents->destroy_agent(second);
    };
    agents->update(0.1f);
    // Seven entries mean that the two agents marked by agent 0 still had their turn in this pass.
    EXPECT_EQ(log.size(), 7u);
    EXPECT_EQ(ids(), (std::vector<uint64_t>{0, 1, 3, 4, 6}));
    const auto& probes = agents->get_agents_of_type("Probe");
    ASSERT_EQ(probes.size(), 5u);
    for (size_t i = 0; i < probes.size(); ++i) {
        EXPECT_EQ(probes[i], agents->get_all_agents()[i].get());
    }
}

TEST_F(AgentSystemTest, AgentsAreDrawnScaledByTheCellSizeInTheirColour)
{
    renderer = std::make_unique<RecordingRenderer>();
    auto* frames = static_cast<RecordingRenderer*>(renderer.get());
    world.terrain = std::make_unique<Terrain>(world.events);
    testing::internal::CaptureStdout();
    // An empty folder path leaves only the built-in map, which is therefore number 0.
    const bool loaded = world.terrain->initialize({}) && world.terrain->change_map(0); // a 40 x 40 map
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
    ProbeAgent* plain = add();
    ProbeAgent* turned = add();
    turned->set_position({10, 0, 20});
    turned->set_yaw(glm::half_pi<float>());
    turned->set_color({1, 0, 0});

    frames->render(&project);

    const auto& drawn = frames->last_frame().agents;
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].color, glm::vec4(0.7f, 0.7f, 0.7f, 1.0f));
    // With w = 0 the translation drops out and the length is the scale alone: three cells of 100 /
    // 40 = 2.5 units.
    EXPECT_FLOAT_EQ(glm::length(glm::vec3(drawn[0].world * glm::vec4(1, 0, 0, 0))), 7.5f);
    EXPECT_EQ(drawn[1].color, glm::vec4(1, 0, 0, 1));
    // Yaw pi/2 turns the model's +z toward +x; the origin lands on the position.
    const glm::vec3 forward = glm::vec3(drawn[1].world * glm::vec4(0, 0, 1, 0)) / 7.5f;
    EXPECT_NEAR(forward.x, 1.0f, 1e-6f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-6f);
    EXPECT_EQ(glm::vec3(drawn[1].world[3]), glm::vec3(10, 0, 20));
    EXPECT_FALSE(plain->is_transform_dirty());
    // The debug pass asks every agent in order.
    EXPECT_EQ(log, (std::vector<std::string>{"debug 0", "debug 1"}));
}

TEST_F(AgentSystemTest, ShutdownDestroysCameraAndAgents)
{
    add();
    testing::internal::CaptureStdout();
    agents->shutdown();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "    Shutting Down Agent System...\n");
    EXPECT_EQ(agents->get_camera(), nullptr);
    EXPECT_TRUE(agents->get_all_agents().empty());
    EXPECT_TRUE(agents->get_agents_of_type("Probe").empty());
}

TEST(AgentTest, OrientationTurnsRollThenPitchThenYaw)
{
    World world(SerializationSystem(), 0);
    Agent agent(world, "Probe", 0);
    EXPECT_EQ(agent.get_forward_vector(), glm::vec3(0, 0, 1));
    agent.set_roll(glm::half_pi<float>()); // roll alone leaves the forward vector alone
    agent.set_pitch(glm::half_pi<float>()); // pitch tips +z down to -y
    const glm::vec3 down = agent.get_forward_vector();
    // Roll has to be applied before pitch. The other way round it would turn -y sideways, and y
    // would end near 0.
    EXPECT_NEAR(down.y, -1.0f, 1e-6f);
    agent.set_pitch(glm::quarter_pi<float>());
    agent.set_yaw(glm::half_pi<float>()); // then yaw swings the horizontal part to +x
    // Pitch gives (0, -0.707, 0.707), then yaw carries the 0.707 from z to x. With yaw first, the
    // vector would lie along the pitch axis and stay at (1, 0, 0).
    const glm::vec3 f = agent.get_forward_vector();
    EXPECT_NEAR(f.x, 0.70710677f, 1e-6f);
    EXPECT_NEAR(f.y, -0.70710677f, 1e-6f);
    EXPECT_NEAR(f.z, 0.0f, 1e-6f);
    EXPECT_EQ(std::bit_cast<uint32_t>(agent.get_movement_speed()), 0x4459642Du);
}

} // namespace

#!/usr/bin/env python3
"""Questions as engineers write them, where a word of the statement says whose the value is.

    python3 accounting_natural.py CIVIL_SOLVE [--against OTHER ...] [--show]
    python3 accounting_natural.py CIVIL_SOLVE --inc accounting_natural.inc

Written by hand before the reader accounted for every word of a statement: a
value said with a word of another quantity the model does not name ("the
coefficient of velocity", "the depth at critical flow", "the velocity
head"), a value said of another thing through a word that points back to it
("whose", "which", "its", "it", "respectively"), a relation after a value
("from the left bank", "10% of n", "minus 1 m", "below the crest"), a label
("Table 2.1"); and beside them the forms a careful reader reads: a part of the
input's thing in its name ("bed width", "throat diameter"), other names of
the thing ("headrace canal", "stratum"), "in diameter", "respectively" in
order, what a thing holds ("water depth"), "has a ... of", "this", "the same".

Each names its capability, the value it states for each input (as written;
turned into SI with natural_questions' own table of units, never the
reader's) and the texts of the values said of something else, which no input
may take. Judged as things_natural.py judges: a value placed right, placed
wrong (on an input the text does not state it for), read whole, SOLVED with
a value wrong. --against compares builds side by side and lists every
question a build reads more of than the first. --inc writes the table of
civil_accounting_test.cpp (each question with the count the first build
placed right and whether it read it whole: the floor the test keeps).
"""

import argparse
import glob
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import question_forms as qf  # noqa: E402  (asking through one process)
import things_natural as tn  # noqa: E402  (the judging of a reply, the SI of a stated value)

Q = []


def q(key, text, inputs, others=()):
    Q.append({"key": key, "text": text, "inputs": inputs, "others": list(others)})


# fmt: off
# ---- a word of another quantity the model does not name
q("orifice_discharge", "A sharp-edged orifice 50 mm in diameter discharges under a head of 2.5 m. The coefficient of velocity of the orifice is 0.97 and the coefficient of discharge is 0.61. Find the discharge.",
  {"d": "50 mm", "h": "2.5 m", "Cd": 0.61}, ["0.97"])
q("orifice_discharge", "The coefficient of velocity of the orifice is 0.97. A 40 mm orifice works under a 1.8 m head. What is the discharge?",
  {"d": "40 mm", "h": "1.8 m"}, ["0.97"])
q("rectangular_weir_discharge", "A sharp-crested weir has a crest 1.5 m long and the head over the crest is 0.3 m; the coefficient of contraction is 0.63. Find the discharge.",
  {"b": "1.5 m", "H": "0.3 m"}, ["0.63"])
q("rectangular_weir_discharge", "Rectangular weir: crest length 2 m, head 0.25 m, Cd = 0.62, and the coefficient of contraction is 0.63. Discharge?",
  {"b": "2 m", "H": "0.25 m", "Cd": 0.62}, ["0.63"])
q("manning_partially_full_pipe", "A 600 mm sewer is laid at a slope of 0.002 with n = 0.013, and the depth at critical flow is 0.32 m. What does it carry?",
  {"D": "600 mm", "S": 0.002, "n": 0.013}, ["0.32 m"])
q("manning_partially_full_pipe", "A 900 mm concrete pipe (n = 0.013) on a grade of 0.0015 flows 0.45 m deep; the depth at critical flow is 0.52 m. Find the discharge.",
  {"D": "900 mm", "n": 0.013, "S": 0.0015, "y": "0.45 m"}, ["0.52 m"])
q("thick_clay_layer_settlement", "A clay layer 10 m thick (Cc = 0.3, e0 = 0.9, submerged unit weight 9 kN/m3) is loaded by a uniform 60 kPa. The initial effective stress at mid-depth is 75 kPa. Find the settlement.",
  {"H": "10 m", "Cc": 0.3, "e0": 0.9, "gsub": "9 kN/m^3", "ds": "60 kPa"}, ["75 kPa"])
q("manning_rectangular_discharge", "A rectangular channel carries water 1.2 m deep with n = 0.015 and bed slope 0.0008. The bottom width was measured at 4 m from the left bank. Find the discharge.",
  {"y": "1.2 m", "n": 0.015, "S": 0.0008}, ["4 m"])
q("manning_rectangular_discharge", "Rectangular channel, b = 3 m, y = 1 m, n = 0.02, slope = 10% of n. Discharge?",
  {"b": "3 m", "y": "1 m", "n": 0.02}, ["10%"])
q("orifice_discharge", "Water leaves a 30 mm orifice with Cd = 0.6; the velocity head is 0.4 m. What is the discharge?",
  {"d": "30 mm", "Cd": 0.6}, ["0.4 m"])
q("strip_footing_bearing_capacity", "A strip footing 1.5 m wide is founded 1 m deep in sand with c = 0, unit weight 18 kN/m3; the base friction angle between the concrete and the soil is 25 degrees. Ultimate bearing capacity?",
  {"B": "1.5 m", "Df": "1 m", "c": "0 kPa", "gam": "18 kN/m^3"}, ["25"])
q("orifice_discharge", "An orifice with Cd = 0.62 runs under a head of 3 m; the jet's diameter at the vena contracta is 38 mm. Find the discharge.",
  {"Cd": 0.62, "h": "3 m"}, ["38 mm"])
q("theis_drawdown", "A well pumps 2000 m3/day from a confined aquifer with T = 600 m2/day and S = 0.0002. The recovery time was 3 hours. Find the drawdown 80 m away after 1 day of pumping.",
  {"Q": "2000 m^3/day", "T": "600 m^2/day", "S": 0.0002, "r": "80 m", "t": "1 day"}, ["3 hours"])
q("infinite_slope_factor_of_safety", "An infinite slope at 25 degrees has a slip plane 4 m deep in soil with c' = 8 kPa, phi' = 32 degrees and unit weight 19 kN/m3; from Table 2.1 the soil is a stiff clay. Find the factor of safety.",
  {"beta": 25, "z": "4 m", "c": "8 kPa", "phi": 32, "gam": "19 kN/m^3"}, ["2.1"])
q("hazen_williams_head_loss", "A 300 mm main, 1200 m long with C = 120, carries 60 L/s; the trench depth is D minus 1 m. Head loss?",
  {"D": "300 mm", "L": "1200 m", "C": 120, "Q": "60 L/s"}, ["1 m"])

# ---- another thing's value through a word that points back to it
q("manning_rectangular_discharge", "The drain, whose width is 2 m, joins the channel. The channel is 5 m wide and 1.2 m deep, with n = 0.02 and a bed slope of 0.0005. Find its discharge.",
  {"b": "5 m", "y": "1.2 m", "n": 0.02, "S": 0.0005}, ["2 m"])
q("manning_rectangular_discharge", "The drain, whose width is 2 m, joins the channel, which flows 1.2 m deep with n = 0.02 and a bed slope of 0.0005. Find the discharge in the channel.",
  {"y": "1.2 m", "n": 0.02, "S": 0.0005}, ["2 m"])
q("hazen_williams_head_loss", "Unlike the outlet pipe, whose diameter is 150 mm, the main is 1500 m long with C = 110 and carries 40 L/s. Find the head loss in the main.",
  {"L": "1500 m", "C": 110, "Q": "40 L/s"}, ["150 mm"])
q("rectangular_channel_section", "A footpath runs along the channel; its width is 1.5 m. The channel flows 0.8 m deep. Find the hydraulic radius.",
  {"y": "0.8 m"}, ["1.5 m"])
q("critical_depth_rectangular", "A channel carries 6 m3/s. The wall stands beside the channel. It is 0.3 m wide. Find the critical depth.",
  {"Q": "6 m^3/s"}, ["0.3 m"])
q("rectangular_weir_discharge", "The pond, which is 12 m wide, feeds the weir. The weir has a crest 2.5 m long, a head of 0.4 m and Cd = 0.6. Discharge?",
  {"b": "2.5 m", "H": "0.4 m", "Cd": 0.6}, ["12 m"])
q("rectangular_weir_discharge", "The pond, which is 12 m wide, feeds the weir; the head over the crest is 0.4 m and Cd = 0.6. Find the discharge per the crest.",
  {"H": "0.4 m", "Cd": 0.6}, ["12 m"])
q("rectangular_channel_section", "The channel and the culvert are 0.9 m and 1.4 m deep. The channel is 3 m wide. Find its wetted perimeter.",
  {"b": "3 m", "y": "0.9 m"}, ["1.4 m"])
q("consolidation_settlement_nc", "The clay is covered by gravel 2 m thick. For the clay, Cc = 0.25, e0 = 0.85, the initial effective stress at mid-depth is 90 kPa and the added stress is 40 kPa. Settlement?",
  {"Cc": 0.25, "e0": 0.85, "s0": "90 kPa", "ds": "40 kPa"}, ["2 m"])
q("critical_depth_rectangular", "Water flows at 5 m3/s through a culvert under the road (6 m wide). Find the critical depth.",
  {"Q": "5 m^3/s"}, ["6 m"])
q("theis_drawdown", "The pumped well is 300 m from the lake and pumps 1500 m3/day; T = 500 m2/day, S = 0.0001. Drawdown at an observation well 50 m away after 12 hours?",
  {"Q": "1500 m^3/day", "T": "500 m^2/day", "S": 0.0001, "r": "50 m", "t": "12 hours"}, ["300 m"])
q("rankine_active_thrust", "A 5 m high wall retains sand with phi = 30 degrees and unit weight 18 kN/m3. What is the active thrust if the wall's concrete has a unit weight of 24 kN/m3?",
  {"H": "5 m", "phi": 30, "gam": "18 kN/m^3"}, ["24 kN/m^3"])
q("rankine_active_thrust", "Find the Rankine active thrust on a 5 m high wall with phi = 30 degrees if the concrete of the wall has a unit weight of 24 kN/m3.",
  {"H": "5 m", "phi": 30}, ["24 kN/m^3"])

# ---- forms an earlier reader read: parts, other names, "in diameter", respectively, water, has a, this, the same
q("manning_rectangular_discharge", "The channel bed width is 3 m, the flow depth 1.1 m, n = 0.014 and the bed slope 0.0006. Find the discharge.",
  {"b": "3 m", "y": "1.1 m", "n": 0.014, "S": 0.0006})
q("orifice_discharge", "The orifice throat diameter is 50 mm, Cd = 0.6 and the head is 2 m. Find the flow.",
  {"d": "50 mm", "Cd": 0.6, "h": "2 m"})
q("critical_depth_rectangular", "The headrace canal is 4 m wide and carries 10 m3/s. Critical depth?",
  {"b": "4 m", "Q": "10 m^3/s"})
q("channel_froude_number", "The tailrace is 6 m wide and carries 20 m3/s at a depth of 1.5 m. Find the Froude number.",
  {"b": "6 m", "Q": "20 m^3/s", "y": "1.5 m"})
q("normal_depth_rectangular", "A feeder canal 3.5 m wide with n = 0.018 and bed slope 0.0004 carries 5 m3/s. Normal depth?",
  {"b": "3.5 m", "n": 0.018, "S": 0.0004, "Q": "5 m^3/s"})
q("rectangular_channel_section", "The aqueduct is 2.5 m wide and the water in it is 1.2 m deep. Find the hydraulic radius.",
  {"b": "2.5 m", "y": "1.2 m"})
q("consolidation_settlement_nc", "The clay stratum is 6 m thick with Cc = 0.32 and e0 = 1.1; the initial effective stress at mid-depth is 80 kPa and the added stress is 50 kPa. Settlement?",
  {"H": "6 m", "Cc": 0.32, "e0": 1.1, "s0": "80 kPa", "ds": "50 kPa"})
q("hazen_williams_head_loss", "The rising main is 250 mm in diameter and 900 m long with C = 130, and it carries 45 L/s. Head loss?",
  {"D": "250 mm", "L": "900 m", "C": 130, "Q": "45 L/s"})
q("manning_rectangular_discharge", "The channel and the footbridge have widths of 4 m and 2 m respectively. The channel flows 1 m deep with n = 0.015 and S = 0.001. Discharge?",
  {"b": "4 m", "y": "1 m", "n": 0.015, "S": 0.001}, ["2 m"])
q("manning_rectangular_discharge", "A rectangular channel 5 m wide has n = 0.017 and a bed slope of 0.0009; the water depth is 1.1 m. Find the discharge.",
  {"b": "5 m", "n": 0.017, "S": 0.0009, "y": "1.1 m"})
q("rectangular_channel_section", "Rectangular channel 3 m wide, depth of water 0.75 m. Wetted perimeter?",
  {"b": "3 m", "y": "0.75 m"})
q("rectangular_weir_discharge", "A sharp-crested weir 1.2 m long with Cd = 0.62 runs under a water head of 0.35 m. Discharge?",
  {"b": "1.2 m", "Cd": 0.62, "H": "0.35 m"})
q("rankine_active_thrust", "Find the Rankine active thrust for a 6.3 m high cantilever wall retaining sand with phi = 33 degrees and unit weight 18.5 kN/m3.",
  {"H": "6.3 m", "phi": 33, "gam": "18.5 kN/m^3"})
q("manning_rectangular_discharge", "The channel has a bed slope of 0.001 and a Manning n of 0.016. It is 4 m wide and flows 1.3 m deep. Discharge?",
  {"S": 0.001, "n": 0.016, "b": "4 m", "y": "1.3 m"})
q("critical_depth_rectangular", "This channel has a width of 3 m and carries 9 m3/s. What is the critical depth?",
  {"b": "3 m", "Q": "9 m^3/s"})
q("channel_froude_number", "A rectangular channel is 3 m wide. The same channel carries 6 m3/s at a depth of 0.8 m. Froude number?",
  {"b": "3 m", "Q": "6 m^3/s", "y": "0.8 m"})
q("orifice_discharge", "An orifice in the side of the tank has a diameter of 60 mm and Cd = 0.61; its centre is 2.2 m below the water surface, so the head is 2.2 m. Find the discharge.",
  {"d": "60 mm", "Cd": 0.61, "h": "2.2 m"})

# ---- as engineers write, across the model
q("hydraulic_jump_rectangular", "A hydraulic jump forms in a stilling basin 8 m wide; the flow is 40 m3/s and the depth before the jump is 0.6 m. The basin floor is 25 m long. Sequent depth?",
  {"b": "8 m", "Q": "40 m^3/s", "y1": "0.6 m"}, ["25 m"])
q("critical_depth_trapezoidal", "A trapezoidal canal with a bed width of 4 m and side slopes of 1.5H:1V carries 18 m3/s; the berm beside it is 2 m wide. Critical depth?",
  {"b": "4 m", "z": 1.5, "Q": "18 m^3/s"}, ["2 m"])
q("normal_depth_trapezoidal", "Normal depth for a trapezoidal channel: bottom width 6 m, side slope 2, Manning n 0.025, bed slope 0.0003, discharge 30 m3/s. The channel is 3 km long.",
  {"b": "6 m", "z": 2, "n": 0.025, "S": 0.0003, "Q": "30 m^3/s"}, ["3 km"])
q("v_notch_weir_discharge", "A 90 degree V-notch with Cd = 0.59 has a head of 0.2 m above its vertex; the tank it drains is 2 m deep. Discharge?",
  {"theta": 90, "Cd": 0.59, "H": "0.2 m"}, ["2 m"])
q("broad_crested_weir_discharge", "A broad-crested weir 5 m wide with Cd = 0.95 has a head of 0.6 m over the crest. The crest is 1.2 m above the bed. Discharge?",
  {"b": "5 m", "Cd": 0.95, "H": "0.6 m"}, ["1.2 m"])
q("hazen_williams_flow", "A 400 mm ductile iron main 2 km long (C = 130) loses 6 m of head. The pump house is 10 m wide. What flow does it carry?",
  {"D": "400 mm", "L": "2 km", "C": 130, "hf": "6 m"}, ["10 m"])
q("terzaghi_bearing_capacity", "A square footing 2 m wide at a depth of 1.5 m rests on soil with c = 10 kPa and unit weight 18 kN/m3; take Nc = 37.2, Nq = 22.5 and Ngamma = 19.7. The column above it is 0.4 m wide. Ultimate capacity?",
  {"B": "2 m", "Df": "1.5 m", "c": "10 kPa", "gam": "18 kN/m^3", "Nc": 37.2, "Nq": 22.5, "Ngamma": 19.7, "shape": "square"}, ["0.4 m"])
q("stress_below_circular_load", "A circular tank 12 m in diameter applies 150 kPa to the ground. Find the vertical stress 6 m below its centre.",
  {"q": "150 kPa", "z": "6 m"}, ["12 m"])
q("stress_below_strip_load", "A strip load 2 m wide applies 120 kPa. Find the stress 3 m below the centreline; the trench beside it is 1 m wide.",
  {"B": "2 m", "q": "120 kPa", "z": "3 m"}, ["1 m"])
q("consolidation_time", "A clay layer drained top and bottom has a drainage path of 2.5 m and cv = 2 m2/yr. How long until 50% consolidation? The sand above it is 3 m thick.",
  {"Hdr": "2.5 m", "cv": "2 m^2/yr", "U": 0.5}, ["3 m"])
q("soil_phase_relations", "A soil has Gs = 2.7, a void ratio of 0.65 and a water content of 18%; the sample tin weighs 40 g. Find the dry unit weight.",
  {"Gs": 2.7, "e": 0.65, "w": 0.18}, ["40 g"])
q("plasticity_liquidity_index", "The clay has a liquid limit of 52%, a plastic limit of 24% and a natural water content of 30%. The sand below has a water content of 12%. Find the liquidity index.",
  {"LL": 52, "PL": 24, "w": 30}, ["12%"])
q("rational_method_peak_runoff", "A 2.5 km2 urban catchment with a runoff coefficient of 0.6 receives a rainfall intensity of 45 mm/h; the car park in it covers 0.1 km2. Peak runoff?",
  {"A": "2.5 km^2", "C": 0.6, "i": "45 mm/h"}, ["0.1 km^2"])
q("kirpich_time_of_concentration", "The longest flow path of the catchment is 3.2 km at an average slope of 0.012; the road along it is 8 m wide. Time of concentration by Kirpich?",
  {"L": "3.2 km", "S": 0.012}, ["8 m"])
q("scs_curve_number_runoff", "A storm of 90 mm falls on a catchment with CN = 78. The reservoir downstream holds 2 m of water. Runoff depth?",
  {"P": "90 mm", "CN": 78}, ["2 m"])
q("flood_exceedance_risk", "What is the risk that a 100-year flood is exceeded during the 50-year design life of a bridge? The bridge is 120 m long.",
  {"T": 100, "n": 50}, ["120 m"])
q("thiem_confined_transmissivity", "A well pumps 2500 m3/day from a confined aquifer 20 m thick. Observation wells at 15 m and 60 m show drawdowns of 3.1 m and 1.2 m. Transmissivity?",
  {"Q": "2500 m^3/day", "b": "20 m", "r1": "15 m", "r2": "60 m", "s1": "3.1 m", "s2": "1.2 m"})
q("horizontal_circular_curve", "A simple curve of radius 400 m joins two straights with a deflection angle of 32 degrees; the road is 7.3 m wide. Length of the curve?",
  {"R": "400 m", "Delta": 32}, ["7.3 m"])
q("vertical_parabolic_curve", "A 200 m vertical curve joins grades of +3% and -2%; the PVI is at station 1000 m with elevation 150 m. Elevation at station 1050 m? The bridge over it is 12 m wide.",
  {"L": "200 m", "g1": 0.03, "g2": -0.02, "PVI": "1000 m", "elev_PVI": "150 m", "x": "1050 m"}, ["12 m"])
q("green_ampt_infiltration", "A soil with K = 10 mm/h, wetting-front suction 110 mm and moisture deficit 0.3 is ponded for 2 hours; the pond is 0.1 m deep. Cumulative infiltration?",
  {"K": "10 mm/h", "psi": "110 mm", "dtheta": 0.3, "t": "2 hours"}, ["0.1 m"])
q("falling_head_permeability", "Falling-head test: standpipe diameter 10 mm, sample 75 mm in diameter and 120 mm long; the head falls from 1.2 m to 0.6 m in 9 minutes. The water bath is 200 mm deep. Find k.",
  {"d": "10 mm", "D": "75 mm", "L": "120 mm", "h1": "1.2 m", "h2": "0.6 m", "t": "9 min"}, ["200 mm"])
q("mohr_coulomb_failure_stress", "A triaxial sample of the sand (c = 0, phi = 35 degrees) is tested at a confining pressure of 100 kPa. The cell is 150 mm wide. Major principal stress at failure?",
  {"c": "0 kPa", "phi": 35, "s3": "100 kPa"}, ["150 mm"])
q("secondary_compression_settlement", "A 5 m clay layer (C_alpha = 0.02, void ratio at the end of primary 0.9) ends primary consolidation after 2 years. Creep settlement at 20 years? The fill above is 1.5 m thick.",
  {"H": "5 m", "Ca": 0.02, "ep": 0.9, "t1": "2 years", "t2": "20 years"}, ["1.5 m"])
q("coulomb_active_thrust", "A 7 m retaining wall with wall friction 20 degrees holds backfill with phi = 34 degrees, unit weight 19 kN/m3, sloping at 10 degrees. Its base is 4 m wide. Active thrust?",
  {"H": "7 m", "delta": 20, "phi": 34, "gam": "19 kN/m^3", "beta": 10}, ["4 m"])
q("degree_of_consolidation", "cv = 3 m2/yr, drainage path 4 m, time since loading 2 years. The building on it is 30 m long. Degree of consolidation?",
  {"cv": "3 m^2/yr", "Hdr": "4 m", "t": "2 years"}, ["30 m"])
q("chezy_velocity", "In a channel with Chezy C = 55 m^(1/2)/s, hydraulic radius 1.4 m and slope 0.0004, what is the velocity? The bank is 2 m high.",
  {"C": "55 m^(1/2)/s", "R": "1.4 m", "S": 0.0004}, ["2 m"])
q("manning_velocity", "Velocity by Manning: n = 0.013, R = 0.45 m, S = 0.002. The pipe beside the channel is 0.45 m in diameter.",
  {"n": 0.013, "R": "0.45 m", "S": 0.002}, ["0.45 m"])
# fmt: on


def meanings_of_model():
    model_data = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "capabilities")
    meanings = {}
    for f in glob.glob(os.path.join(model_data, "*.json")):
        for k, v in json.load(open(f, encoding="utf-8"))["procedures"].items():
            meanings[k] = {i["symbol"]: i.get("meaning", "") for i in v["inputs"]}
    return meanings


def write_inc(path, binary, meanings):
    replies = qf.ask_robust(binary, [{"ask": x["text"]} for x in Q])["replies"]
    with open(path, "w", encoding="utf-8") as f:
        f.write("// Generated by accounting_natural.py --inc: key, question, stated inputs as the reader writes them in\n"
                "// SI, values placed right and read whole when the table was written.\n")
        for x, r in zip(Q, replies):
            whole, right, _, _ = tn.judge(x, r, meanings)
            stated = {s: tn.stated_si(v, meanings[x["key"]].get(s, "")) for s, v in x["inputs"].items()}
            f.write(f'{{"{x["key"]}", R"an({x["text"]})an", R"an({json.dumps(stated, ensure_ascii=False)})an", '
                    f'{right}, {"true" if whole else "false"}}},\n')
    print(f"wrote {len(Q)} questions to {path}")


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("binary")
    p.add_argument("--against", nargs="*", default=[])
    p.add_argument("--show", action="store_true")
    p.add_argument("--inc")
    a = p.parse_args()
    meanings = meanings_of_model()
    if a.inc:
        write_inc(a.inc, a.binary, meanings)
        return
    runs = []
    for b in [a.binary] + a.against:
        replies = qf.ask_robust(b, [{"ask": x["text"]} for x in Q])["replies"]
        runs.append((b, [tn.judge(x, r, meanings) for x, r in zip(Q, replies)], replies))
    stated = sum(len(x["inputs"]) for x in Q)
    for b, s, _ in runs:
        print(f"{b}: {len(Q)} questions, {stated} stated values: {sum(x[0] for x in s)} read whole, "
              f"{sum(x[1] for x in s)} values placed right, {sum(len(x[2]) for x in s)} placed wrong "
              f"(in {sum(1 for x in s if x[2])} questions), {sum(x[3] for x in s)} SOLVED with a value wrong")
    mine = runs[0][1]
    for k, x in enumerate(Q):
        lines = []
        for b, s, replies in runs:
            r = replies[k] or {}
            if a.show or s[k][2] or s[k][1] != mine[k][1]:
                lines.append(f"    {b}: {s[k][1]} right, wrong {s[k][2]} {r.get('outcome')} | "
                             f"{(r.get('message') or '')[:200]}")
        worse = any(s[k][1] > mine[k][1] for _, s, _ in runs[1:])
        if lines and (a.show or worse or any(s[k][2] for _, s, _ in runs)):
            print(("LESS " if worse else "") + x["text"])
            print("\n".join(lines))


if __name__ == "__main__":
    main()

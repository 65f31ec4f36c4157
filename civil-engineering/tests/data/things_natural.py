#!/usr/bin/env python3
"""Questions as engineers write them, each with values said of other things that must stay unplaced.

    python3 things_natural.py CIVIL_SOLVE [--against OTHER ...] [--show]
    python3 things_natural.py CIVIL_SOLVE --inc things_natural.inc

Written by hand before the reader read the thing a statement is said of: at
least one question for each of the model's 88 capabilities, in sentences,
site notes and data lists, most with a value stated for another thing ("the
road is 7 m wide" beside a channel, "the tank's diameter" beside an orifice)
or for another quantity of the same thing, which no input may take. Each
names its capability, the value it states for each input (as written; this
script turns it into SI with natural_questions' own table of units, not the
reader's), and the texts of the values said of something else.

Each question goes to CIVIL_SOLVE ({"ask": ...} a line). A value is placed
right when the reply on the question's capability holds it on its input in
SI; wrong when the reply holds a value on an input the text does not state
so. A question reads whole when every stated value is placed right and
nothing else. A SOLVED reply with a value wrong is SOLVED with another
thing's or quantity's value. With --against, the same for each other build,
side by side, and every question a build reads fewer values right than this
one, or more wrong. --show prints every question with the readings. --inc
writes the questions as the table of civil_things_test.cpp: each with its
stated values as the reader writes them in SI (this script's table of
units; a percent as the input counts it) and the number of them CIVIL_SOLVE
placed right and whether it read the question whole: the floor the test
keeps.
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import natural_questions as nq  # noqa: E402  (the SI table, independent of the reader)
import question_forms as qf  # noqa: E402  (asking through one process)

Q = []


def q(key, text, inputs, others=()):
    Q.append({"key": key, "text": text, "inputs": inputs, "others": list(others)})


# fmt: off
# ---- open-channel hydraulics
q("critical_depth_rectangular", "Critical depth in a rectangular channel with discharge = 8 m^3/s. The road is 7 m wide.",
  {"Q": "8 m^3/s"}, ["7 m"])
q("critical_depth_rectangular", "A canal 4.5 m wide carries 12 m3/s. The towpath beside it is 3 m wide. What is the critical depth?",
  {"b": "4.5 m", "Q": "12 m^3/s"}, ["3 m"])
q("critical_depth_rectangular", "The river's width at the gauging section is 18 m and the flood discharge is 95 m3/s; the bridge deck is 9 m wide. Find the critical depth.",
  {"b": "18 m", "Q": "95 m^3/s"}, ["9 m"])
q("critical_depth_trapezoidal", "Trapezoidal canal: bottom width 3 m, side slopes 2H:1V, discharge 15 m3/s. The access road alongside is 4 m wide. Critical depth?",
  {"b": "3 m", "z": 2, "Q": "15 m^3/s"}, ["4 m"])
q("critical_depth_circular", "A 1.2 m diameter culvert carries 0.9 m3/s. The manhole is 1.5 m in diameter. Find the critical depth in the culvert.",
  {"D": "1.2 m", "Q": "0.9 m^3/s"}, ["1.5 m"])
q("normal_depth_rectangular", "Normal depth in a rectangular flume: the flume's width is 0.6 m, discharge 0.12 m3/s, bed slope 0.002, Manning n 0.011. The laboratory is 12 m wide.",
  {"b": "0.6 m", "Q": "0.12 m^3/s", "S": 0.002, "n": 0.011}, ["12 m"])
q("normal_depth_trapezoidal", "A trapezoidal earth channel has a bottom width of 5 m, side slopes of 1.5:1, a bed slope of 0.0004 and n = 0.025, carrying 30 m3/s. The berm is 2 m wide. Normal depth?",
  {"b": "5 m", "z": 1.5, "S": 0.0004, "n": 0.025, "Q": "30 m^3/s"}, ["2 m"])
q("manning_rectangular_discharge", "A rectangular concrete channel 2.5 m wide carries water at a depth of 0.9 m on a slope of 0.0015. With n = 0.014, what is the discharge?",
  {"b": "2.5 m", "y": "0.9 m", "S": 0.0015, "n": 0.014})
q("manning_rectangular_discharge", "The stream's depth is 1.1 m and its width is 6 m; bed slope 0.0008, n = 0.03. The footbridge over it is 1.5 m wide. Manning discharge?",
  {"y": "1.1 m", "b": "6 m", "S": 0.0008, "n": 0.03}, ["1.5 m"])
q("manning_trapezoidal_discharge", "Manning discharge in a trapezoidal ditch: bottom width 1.2 m, flow depth 0.6 m, side slope 2, slope 0.003, n 0.03. The field drain feeding it is 0.3 m deep.",
  {"b": "1.2 m", "y": "0.6 m", "z": 2, "S": 0.003, "n": 0.03}, ["0.3 m"])
q("manning_velocity", "Find the Manning velocity for a hydraulic radius of 0.75 m, an energy slope of 0.001 and n = 0.015; the pipe radius is 0.9 m.",
  {"R": "0.75 m", "S": 0.001, "n": 0.015}, ["0.9 m"])
q("chezy_velocity", "Chezy velocity with C = 55 m^0.5/s, hydraulic radius 1.2 m and slope 0.0005. The channel is 4 m wide.",
  {"C": "55 m^0.5/s", "R": "1.2 m", "S": 0.0005}, ["4 m"])
q("chezy_from_manning", "What Chezy coefficient corresponds to Manning's n of 0.02 at a hydraulic radius of 1.5 m? The canal is 2.5 m deep.",
  {"n": 0.02, "R": "1.5 m"}, ["2.5 m"])
q("manning_from_chezy", "Convert a Chezy C of 48 m^0.5/s to Manning's n for a hydraulic radius of 0.8 m; the culvert diameter is 1.6 m.",
  {"C": "48 m^0.5/s", "R": "0.8 m"}, ["1.6 m"])
q("alternate_depth_rectangular", "Water flows at 0.5 m depth in a 3 m wide rectangular channel carrying 6 m3/s. The sluice gate is 3.2 m wide. Find the specific energy and the alternate depth.",
  {"y": "0.5 m", "b": "3 m", "Q": "6 m^3/s"}, ["3.2 m"])
q("channel_froude_number", "Froude number for 4 m3/s in a rectangular channel 2 m wide flowing 0.6 m deep; the road bridge upstream is 8 m wide.",
  {"Q": "4 m^3/s", "b": "2 m", "y": "0.6 m"}, ["8 m"])
q("hydraulic_jump_rectangular", "A hydraulic jump forms in a rectangular channel 5 m wide carrying 20 m3/s; the upstream depth is 0.45 m. The stilling basin wall is 2.5 m high. Sequent depth?",
  {"b": "5 m", "Q": "20 m^3/s", "y1": "0.45 m"}, ["2.5 m"])
q("gradually_varied_flow_length", "Length of the GVF profile in a rectangular channel: discharge 10 m3/s, width 4 m, bed slope 0.0005, n 0.015, depth from 1.8 m at the first section to 1.5 m at the second section. The weir downstream is 1.2 m high.",
  {"Q": "10 m^3/s", "b": "4 m", "S0": 0.0005, "n": 0.015, "y1": "1.8 m", "y2": "1.5 m"}, ["1.2 m"])
q("rectangular_channel_section", "A rectangular channel section has a bottom width of 3 m and a flow depth of 1.2 m. The freeboard is 0.3 m. Find the area, wetted perimeter and hydraulic radius.",
  {"b": "3 m", "y": "1.2 m"}, ["0.3 m"])
q("trapezoidal_channel_section", "Trapezoidal channel section: bed width 4 m, water depth 1.5 m, side slope 2:1. The lining is 0.1 m thick. What are the area and hydraulic radius?",
  {"b": "4 m", "y": "1.5 m", "z": 2}, ["0.1 m"])
q("circular_channel_section", "A 900 mm diameter sewer runs with a flow depth of 400 mm. The cover depth is 1.8 m. Find the flow area, wetted perimeter and hydraulic radius.",
  {"D": "900 mm", "y": "400 mm"}, ["1.8 m"])
q("manning_partially_full_pipe", "A 600 mm sewer laid at 1 in 300 flows 0.35 m deep with n = 0.013. The manhole is 2.4 m deep. Manning flow in the part-full pipe?",
  {"D": "600 mm", "S": 1 / 300, "y": "0.35 m", "n": 0.013}, ["2.4 m"])
q("orifice_discharge", "Orifice discharge with discharge coefficient = 0.61 and head = 3 m. The tank's diameter is 1.5 m.",
  {"Cd": 0.61, "h": "3 m"}, ["1.5 m"])
q("orifice_discharge", "A 50 mm orifice in the side of a tank runs under a head of 2.2 m with a coefficient of discharge of 0.6. The tank is 3 m deep. What is the discharge?",
  {"d": "50 mm", "h": "2.2 m", "Cd": 0.6}, ["3 m"])
q("rectangular_weir_discharge", "Rectangular weir discharge with discharge coefficient = 0.62 and head = 0.3 m. The dam's length is 200 m.",
  {"Cd": 0.62, "H": "0.3 m"}, ["200 m"])
q("rectangular_weir_discharge", "A sharp-crested weir with a crest length of 1.5 m and two end contractions runs under a head of 0.25 m, Cd 0.62; the approach channel is 2 m wide. Discharge?",
  {"b": "1.5 m", "contractions": 2, "H": "0.25 m", "Cd": 0.62}, ["2 m"])
q("broad_crested_weir_discharge", "Broad-crested weir: crest width 6 m, head over the crest 0.8 m, Cd 0.95. The spillway apron is 12 m long. Find the discharge.",
  {"b": "6 m", "H": "0.8 m", "Cd": 0.95}, ["12 m"])
q("v_notch_weir_discharge", "A 90 degree V-notch weir measures a head of 0.18 m above the vertex; Cd = 0.58. The gauging tank is 1.2 m wide. Discharge?",
  {"theta": 90, "H": "0.18 m", "Cd": 0.58}, ["1.2 m"])
# ---- pipes and networks
q("hazen_williams_head_loss", "Head loss in a 300 mm pipe, 850 m long, carrying 0.09 m3/s with Hazen-Williams C = 120. The reservoir is 12 m deep.",
  {"D": "300 mm", "L": "850 m", "Q": "0.09 m^3/s", "C": 120}, ["12 m"])
q("hazen_williams_head_loss", "The main's diameter is 250 mm, its length 1.2 km, flow 60 L/s, C = 110; the service pipe's diameter is 25 mm. Find the head loss.",
  {"D": "250 mm", "L": "1.2 km", "Q": "60 L/s", "C": 110}, ["25 mm"])
q("hazen_williams_flow", "A 400 mm cast iron main 2 km long loses 8 m of head; C = 100. What flow does it carry? The trench is 0.8 m wide.",
  {"D": "400 mm", "L": "2 km", "hf": "8 m", "C": 100}, ["0.8 m"])
q("parallel_pipes_hazen_williams", "A total flow of 0.3 m3/s divides between parallel pipes with lengths [800, 1000] m, diameters [300, 250] mm and C [120, 110]. The valve chamber is 2 m long.",
  {"Q": "0.3 m^3/s", "L": [800, 1000], "D": [300, 250], "C": [120, 110]}, ["2 m"])
q("three_reservoir_problem", "Three reservoirs with water levels [100, 80, 60] m are joined by pipes of lengths [1000, 1500, 2000] m, diameters [300, 250, 200] mm and C [120, 120, 120]. The dam crest is 105 m. Find the flows.",
  {"z": [100, 80, 60], "L": [1000, 1500, 2000], "D": [300, 250, 200], "C": [120, 120, 120]}, ["105 m"])
q("hardy_cross_network", "Hardy Cross network: pipes 1-2, 2-3, 3-1 with lengths [300, 400, 500] m, diameters [300, 250, 200] mm, C = [100, 100, 100] and demands [0, 0.05, 0.05] m3/s.",
  {"pipes": "1-2, 2-3, 3-1", "L": [300, 400, 500], "D": [300, 250, 200], "C": [100, 100, 100], "demands": [0, 0.05, 0.05]})
# ---- hydrology
q("rational_method_peak_runoff", "Peak runoff by the rational method for a 35 ha catchment with a runoff coefficient of 0.65 and a rainfall intensity of 60 mm/h. The car park is 2 ha.",
  {"A": "35 ha", "C": 0.65, "i": "60 mm/h"}, ["2 ha"])
q("scs_curve_number_runoff", "SCS runoff for a storm rainfall of 110 mm with CN = 78. The detention pond is 2 m deep.",
  {"P": "110 mm", "CN": 78}, ["2 m"])
q("kirpich_time_of_concentration", "Kirpich time of concentration for a longest flow path of 1.8 km and an average slope of 0.012; the catchment's outlet culvert is 0.9 m in diameter.",
  {"L": "1.8 km", "S": 0.012}, ["0.9 m"])
q("phi_index", "Phi index with storm duration = 6 h, rainfall = [10, 25, 15, 5] mm and runoff = 9 mm.",
  {"rain": [10, 25, 15, 5], "R": "9 mm"}, ["6 h"])
q("phi_index", "A storm gave hourly rainfall depths of 8, 22, 30 and 12 mm over 1 h intervals, and the observed direct runoff depth was 28 mm. Find the phi index.",
  {"rain": [8, 22, 30, 12], "dt": "1 h", "R": "28 mm"})
q("horton_infiltration", "Horton infiltration: initial capacity 75 mm/h, final capacity 10 mm/h, decay constant 2 1/h, time 1.5 h. The ring infiltrometer is 0.3 m in diameter.",
  {"f0": "75 mm/h", "fc": "10 mm/h", "k": "2 1/h", "t": "1.5 h"}, ["0.3 m"])
q("green_ampt_infiltration", "Green-Ampt infiltration after 2 h of ponding: saturated hydraulic conductivity 10 mm/h, wetting-front suction head 110 mm and moisture deficit 0.3. The pond is 50 mm deep.",
  {"t": "2 h", "K": "10 mm/h", "psi": "110 mm", "dtheta": 0.3}, ["50 mm"])
q("gumbel_design_flood", "Gumbel design flood for a 100-year return period from annual maximum discharges of 120, 95, 210, 160, 130 and 175 m3/s. The bridge's design life is 50 years.",
  {"T": 100, "peaks": [120, 95, 210, 160, 130, 175]}, ["50 years"])
q("log_pearson_iii_design_flood", "Log-Pearson III flood for T = 50 years, annual peaks [320, 410, 280, 515, 390, 460, 350] m3/s; the catchment area is 240 km2.",
  {"T": 50, "peaks": [320, 410, 280, 515, 390, 460, 350]}, ["240 km2"])
q("weibull_plotting_positions", "Weibull plotting positions for annual maxima of 45, 62, 38, 71 and 55 m3/s recorded at gauge 4.",
  {"peaks": [45, 62, 38, 71, 55]})
q("flood_exceedance_risk", "What is the risk that a 100-year flood is exceeded during a design life of 25 years? The culvert is 1.5 m in diameter.",
  {"T": 100, "n": 25}, ["1.5 m"])
q("design_return_period_for_risk", "A cofferdam will stand for 5 years and an acceptable risk of exceedance of 10 % is allowed. What return period should it be designed for? It is 6 m high.",
  {"n": 5, "R": 0.1}, ["6 m"])
q("muskingum_routing", "Route the inflow [10, 30, 68, 50, 40, 31, 23] m3/s through a reach with K = 12 h, X = 0.2 and a routing interval of 6 h. The reach is 18 km long.",
  {"inflow": [10, 30, 68, 50, 40, 31, 23], "K": "12 h", "X": 0.2, "dt": "6 h"}, ["18 km"])
q("unit_hydrograph_convolution", "Convolve excess rainfall of [1.5, 2.5] cm with the unit hydrograph ordinates [0, 12, 30, 18, 6, 0] m3/s per cm; base flow 5 m3/s. The catchment is 85 km2.",
  {"excess": [1.5, 2.5], "uh": [0, 12, 30, 18, 6, 0], "baseflow": "5 m^3/s"}, ["85 km2"])
q("unit_hydrograph_derivation", "Derive the unit hydrograph from direct runoff ordinates [0, 15, 45, 40, 20, 5, 0] m3/s and excess rainfall [1, 2] cm. The river is 25 m wide at the gauge.",
  {"dro": [0, 15, 45, 40, 20, 5, 0], "excess": [1, 2]}, ["25 m"])
q("thiessen_polygon_rainfall", "Thiessen rainfall: gauge x = [2, 8, 5] km, gauge y = [2, 3, 8] km, rainfall [40, 55, 48] mm, boundary x = [0, 10, 10, 0] km, boundary y = [0, 0, 10, 10] km.",
  {"gx": [2, 8, 5], "gy": [2, 3, 8], "rain": [40, 55, 48], "bx": [0, 10, 10, 0], "by": [0, 0, 10, 10]})
q("nash_sutcliffe_efficiency", "Nash-Sutcliffe efficiency of a model: observed flows [12, 18, 25, 20, 15] and simulated flows [11, 19, 23, 21, 14].",
  {"obs": [12, 18, 25, 20, 15], "sim": [11, 19, 23, 21, 14]})
q("kling_gupta_efficiency", "KGE for observed [3.2, 4.1, 5.6, 4.8] and simulated [3.0, 4.4, 5.1, 4.9]; station 12 is 300 m upstream.",
  {"obs": [3.2, 4.1, 5.6, 4.8], "sim": [3.0, 4.4, 5.1, 4.9]}, ["300 m"])
# ---- groundwater
q("theis_drawdown", "Theis drawdown with pumping rate = 0.02 m^3/s, transmissivity = 0.001 m^2/s, storativity = 0.0002 and time = 1 day. The drawdown in the pumped well is 3 m.",
  {"Q": "0.02 m^3/s", "T": "0.001 m^2/s", "S": 0.0002, "t": "1 day"}, ["3 m"])
q("theis_drawdown", "A well pumps 1500 m3/day from a confined aquifer (T = 600 m2/day, S = 0.0003). What is the drawdown 60 m from the pumped well after 12 hours? The well is 40 m deep.",
  {"Q": "1500 m^3/d", "T": "600 m^2/d", "S": 0.0003, "r": "60 m", "t": "12 h"}, ["40 m"])
q("thiem_confined_transmissivity", "Thiem confined: Q = 0.05 m3/s; the nearer observation well is 10 m away with 2.8 m of drawdown, the farther one 50 m away with a drawdown of 1.1 m. The aquifer is 20 m thick.",
  {"Q": "0.05 m^3/s", "r1": "10 m", "s1": "2.8 m", "r2": "50 m", "s2": "1.1 m", "b": "20 m"})
q("thiem_unconfined_conductivity", "Unconfined aquifer pumped at 0.04 m3/s: saturated thickness 18.2 m at r1 = 12 m and 19.6 m at r2 = 60 m. The well screen is 6 m long. Hydraulic conductivity?",
  {"Q": "0.04 m^3/s", "h1": "18.2 m", "r1": "12 m", "h2": "19.6 m", "r2": "60 m"}, ["6 m"])
q("cooper_jacob_analysis", "Cooper-Jacob: the well pumps 2500 m3/d; drawdowns of [0.5, 0.8, 1.1, 1.4] m were measured at times of [10, 30, 100, 300] min in an observation well 40 m away. The pumped well is 0.3 m in diameter.",
  {"Q": "2500 m^3/d", "drawdowns": [0.5, 0.8, 1.1, 1.4], "times": [10, 30, 100, 300], "r": "40 m"}, ["0.3 m"])
q("well_field_drawdown", "Well field drawdown: wells at x = [0, 100] m and y = [0, 0] m pumping [800, 600] m3/day, T = 400 m2/day, S = 0.0002, after 2 days, at the point x = 50 m, y = 30 m.",
  {"wx": [0, 100], "wy": [0, 0], "Qs": [800, 600], "T": "400 m^2/d", "S": 0.0002, "t": "2 days", "x0": "50 m", "y0": "30 m"})
q("dupuit_flow_with_recharge", "Two canals 900 m apart bound an unconfined aquifer with K = 12 m/day; heads of 14 m and 11 m, recharge 300 mm/yr. Each canal is 5 m wide. Find the divide.",
  {"L": "900 m", "K": "12 m/d", "h1": "14 m", "h2": "11 m", "W": "300 mm/yr"}, ["5 m"])
q("darcy_flow_layered_soil", "Darcy flow across two soil layers: layer thicknesses [2, 3] m, conductivities [1e-5, 4e-6] m/s, area 12 m2, head difference 1.8 m. The sheet pile is 6 m long.",
  {"H": [2, 3], "K": [1e-5, 4e-6], "A": "12 m^2", "dh": "1.8 m"}, ["6 m"])
q("falling_head_permeability", "Falling-head test: standpipe diameter 8 mm, sample diameter 100 mm, sample length 120 mm, head falls from 900 mm to 500 mm in 10 min. The mould is 2.5 kg.",
  {"d": "8 mm", "D": "100 mm", "L": "120 mm", "h1": "900 mm", "h2": "500 mm", "t": "10 min"}, ["2.5 kg"])
# ---- soil mechanics
q("soil_phase_relations", "A soil has a void ratio of 0.72, a water content of 21 % and a specific gravity of solids of 2.68. Find the dry unit weight and degree of saturation. The sample tin weighs 30 g.",
  {"e": 0.72, "w": 0.21, "Gs": 2.68}, ["30 g"])
q("soil_phase_from_lab_masses", "A core sample of 950 cm3 weighs 1850 g wet and 1620 g after oven drying; Gs = 2.7. The core cutter is 130 mm long.",
  {"V": "950 cm^3", "M": "1850 g", "Md": "1620 g", "Gs": 2.7}, ["130 mm"])
q("plasticity_liquidity_index", "Plasticity index with liquid limit = 60 % and plastic limit = 25 %; fines content: 88 %, natural moisture: 48 %.",
  {"LL": 60, "PL": 25, "w": 48}, ["88 %"])
q("plasticity_liquidity_index", "Liquid limit 45 %, plastic limit 22 %, natural moisture is 40%. The clay content is 35 %. Find the liquidity index.",
  {"LL": 45, "PL": 22, "w": 40}, ["35 %"])
q("liquid_limit_flow_curve", "Casagrande cup tests: blows [35, 28, 21, 15] with water contents [38, 41, 44, 47] %; plastic limit 20 %. The cup's groove is 2 mm wide.",
  {"blows": [35, 28, 21, 15], "w": [38, 41, 44, 47], "PL": 20}, ["2 mm"])
q("grain_size_coefficients", "Sieve analysis: sizes 10, 5, 2, 1, 0.5, 0.25, 0.1 mm with 100, 90, 70, 52, 35, 18, 6 % passing. Find D10, D30, D60, Cu and Cc.",
  {"sizes": [10, 5, 2, 1, 0.5, 0.25, 0.1], "passing": [100, 90, 70, 52, 35, 18, 6]})
q("proctor_compaction_optimum", "Proctor test: water contents [10, 12, 14, 16, 18] % with dry densities [1.78, 1.86, 1.90, 1.87, 1.80] Mg/m3. The mould volume is 944 cm3.",
  {"w": [10, 12, 14, 16, 18], "rho_d": [1.78, 1.86, 1.90, 1.87, 1.80]}, ["944 cm3"])
q("relative_density_from_unit_weights", "Relative density of a sand: in-place dry unit weight 16.8 kN/m3, minimum 15.2 kN/m3, maximum 18.4 kN/m3. The water table is 3 m deep.",
  {"gd": "16.8 kN/m^3", "gd_min": "15.2 kN/m^3", "gd_max": "18.4 kN/m^3"}, ["3 m"])
q("effective_stress_at_depth", "Effective stress at a depth of 8 m: layers [3, 6] m thick with unit weights [17, 20] kN/m3, water table 3 m below the surface. The building is 12 m high.",
  {"z": "8 m", "H": [3, 6], "gam": [17, 20], "zw": "3 m"}, ["12 m"])
q("consolidation_settlement_nc", "Consolidation settlement of a normally consolidated clay with compression index = 0.3, initial void ratio = 0.9, initial effective stress = 100 kPa and added stress = 50 kPa. The fill is 3 m thick.",
  {"Cc": 0.3, "e0": 0.9, "s0": "100 kPa", "ds": "50 kPa"}, ["3 m"])
q("consolidation_settlement_nc", "A 4 m thick clay layer (Cc = 0.35, e0 = 1.05) has an initial effective stress of 80 kPa at mid-depth and takes 40 kPa more from the new embankment. The sand layer is 2.03 m thick. Settlement?",
  {"H": "4 m", "Cc": 0.35, "e0": 1.05, "s0": "80 kPa", "ds": "40 kPa"}, ["2.03 m"])
q("consolidation_settlement_oc", "Overconsolidated clay: Cc 0.4, Cs 0.06, e0 0.95, layer thickness 5 m, initial stress 90 kPa, added stress 70 kPa, preconsolidation stress 130 kPa. The raft is 1 m thick.",
  {"Cc": 0.4, "Cs": 0.06, "e0": 0.95, "H": "5 m", "s0": "90 kPa", "ds": "70 kPa", "sp": "130 kPa"}, ["1 m"])
q("thick_clay_layer_settlement", "A thick clay layer 12 m deep: stress at the top 60 kPa, submerged unit weight 8 kN/m3, added stress 50 kPa, Cc 0.5, e0 1.2. The sand above it is 4 m thick.",
  {"H": "12 m", "s_top": "60 kPa", "gsub": "8 kN/m^3", "ds": "50 kPa", "Cc": 0.5, "e0": 1.2}, ["4 m"])
q("secondary_compression_settlement", "Secondary compression: C_alpha = 0.02, the layer is 6 m thick, void ratio at the end of primary 0.9, primary ends at 1.5 years, later time 20 years. The pavement is 0.3 m thick.",
  {"Ca": 0.02, "H": "6 m", "ep": 0.9, "t1": "1.5 years", "t2": "20 years"}, ["0.3 m"])
q("coefficient_of_consolidation", "A clay specimen 20 mm thick drained top and bottom (drainage path 10 mm) reaches 50% consolidation in 12 minutes. The ring is 75 mm in diameter. Coefficient of consolidation?",
  {"Hdr": "10 mm", "U": 0.5, "t": "12 min"}, ["75 mm"])
q("consolidation_time", "How long for a clay with cv = 3 m2/yr and a drainage path of 4 m to reach 90 % consolidation? The embankment is 5 m high.",
  {"cv": "3 m^2/yr", "Hdr": "4 m", "U": 0.9}, ["5 m"])
q("degree_of_consolidation", "Degree of consolidation after 2 years for cv = 2.5 m2/yr and a drainage path of 5 m; the road embankment is 4 m high.",
  {"t": "2 years", "cv": "2.5 m^2/yr", "Hdr": "5 m"}, ["4 m"])
q("excess_pore_pressure_isochrone", "Excess pore pressure isochrone with coefficient of consolidation = 2 m^2/yr, time = 1 yr, drainage path = 5 m and depth = 2 m; the pore pressure is 100 kPa.",
  {"cv": "2 m^2/yr", "t": "1 yr", "Hdr": "5 m", "z": "2 m"}, ["100 kPa"])
q("direct_shear_strength_parameters", "Direct shear tests: normal stresses [50, 100, 150] kPa gave shear stresses at failure [40, 68, 96] kPa. The shear box is 60 mm square.",
  {"sigma": [50, 100, 150], "tau": [40, 68, 96]}, ["60 mm"])
q("triaxial_strength_parameters", "Triaxial tests at confining stresses [100, 200, 300] kPa failed at major principal stresses [310, 560, 810] kPa. The specimen is 76 mm long.",
  {"s3": [100, 200, 300], "s1": [310, 560, 810]}, ["76 mm"])
q("mohr_coulomb_failure_stress", "Mohr-Coulomb: confining stress 150 kPa, cohesion 20 kPa, friction angle 28 degrees. What major principal stress fails the sample? The cell pressure gauge reads to 1000 kPa.",
  {"s3": "150 kPa", "c": "20 kPa", "phi": 28}, ["1000 kPa"])
q("infinite_slope_factor_of_safety", "Infinite slope: effective cohesion 8 kPa, friction angle 32 degrees, unit weight 19 kN/m3, slip plane 2.5 m deep, slope angle 22 degrees. The retaining wall at the toe is 3 m high.",
  {"c": "8 kPa", "phi": 32, "gam": "19 kN/m^3", "z": "2.5 m", "beta": 22}, ["3 m"])
# ---- foundations and earth pressure
q("rankine_active_thrust", "Rankine active thrust with friction angle = 30 degrees and unit weight = 18 kN/m^3. The wall is 0.4 m thick.",
  {"phi": 30, "gam": "18 kN/m^3"}, ["0.4 m"])
q("rankine_active_thrust", "A 6 m high retaining wall holds back sand with a friction angle of 33 degrees and a unit weight of 18 kN/m3. The foundation soil's friction angle is 36 degrees. Rankine active thrust?",
  {"H": "6 m", "phi": 33, "gam": "18 kN/m^3"}, ["36 degrees"])
q("rankine_passive_thrust", "Rankine passive thrust on a 2 m high wall in soil with phi = 34 degrees and gamma = 19 kN/m3; the wall's base is 1.2 m wide.",
  {"H": "2 m", "phi": 34, "gam": "19 kN/m^3"}, ["1.2 m"])
q("coulomb_active_thrust", "Coulomb active thrust: backfill friction angle 32 degrees, wall friction 20 degrees, backfill slope 10 degrees, unit weight 18 kN/m3, wall height 5 m. The footing below is 2 m wide.",
  {"phi": 32, "delta": 20, "beta": 10, "gam": "18 kN/m^3", "H": "5 m"}, ["2 m"])
q("coulomb_passive_thrust", "Coulomb passive thrust on a 3 m high wall: soil friction angle 35 degrees, wall friction angle 17 degrees, backfill slope 0 degrees, unit weight 19 kN/m3. The sheet pile is 7 m long.",
  {"H": "3 m", "phi": 35, "delta": 17, "beta": 0, "gam": "19 kN/m^3"}, ["7 m"])
q("strip_footing_bearing_capacity", "A strip footing 1.5 m wide is founded at 1 m depth in soil with c = 10 kPa, phi = 30 degrees and unit weight 18 kN/m3; the water table is at a depth of 2 m. Find the ultimate bearing capacity.",
  {"B": "1.5 m", "Df": "1 m", "c": "10 kPa", "phi": 30, "gam": "18 kN/m^3"}, ["2 m"])
q("terzaghi_bearing_capacity", "Terzaghi bearing capacity of a 2 m square footing at 1.5 m depth: c = 15 kPa, gamma = 18 kN/m3, Nc = 37.2, Nq = 22.5, Ngamma = 19.7. The column is 0.4 m wide.",
  {"B": "2 m", "shape": "square", "Df": "1.5 m", "c": "15 kPa", "gam": "18 kN/m^3", "Nc": 37.2, "Nq": 22.5, "Ngamma": 19.7}, ["0.4 m"])
q("stress_below_circular_load", "A 12 m diameter oil tank applies 140 kPa; the tank's radius is 6 m. Vertical stress 5 m below its centre? The tank wall is 14 m high.",
  {"q": "140 kPa", "a": "6 m", "z": "5 m"}, ["14 m"])
q("stress_below_rectangular_load", "A raft 8 m wide and 12 m long carries 90 kPa. Stress increase 6 m below its corner? The basement is 3 m deep.",
  {"B": "8 m", "L": "12 m", "q": "90 kPa", "z": "6 m", "position": "corner"}, ["3 m"])
q("stress_below_strip_load", "A 3 m wide strip footing applies 150 kPa. What is the vertical stress 4 m below the centreline? The wall on it is 0.3 m thick.",
  {"B": "3 m", "q": "150 kPa", "z": "4 m"}, ["0.3 m"])
# ---- surveying
q("horizontal_circular_curve", "Horizontal curve: radius 400 m, deflection angle 36 degrees, chainage of the PI 1250 m. The carriageway is 7.3 m wide.",
  {"R": "400 m", "Delta": 36, "PI": "1250 m"}, ["7.3 m"])
q("vertical_parabolic_curve", "Vertical curve: entering grade +2 %, leaving grade -1.5 %, length 200 m, PVI station 1500 m, PVI elevation 120 m; elevation at station 1450 m? The culvert below is 1.2 m in diameter.",
  {"g1": 0.02, "g2": -0.015, "L": "200 m", "PVI": "1500 m", "elev_PVI": "120 m", "x": "1450 m"}, ["1.2 m"])
q("vertical_parabolic_curve", "Vertical parabolic curve with entering grade = 2 %, leaving grade = -1.5 %, curve length = 200 m, station of the PVI = 1500 m and station of the point = 1450 m. The reduced level at the PVI is 120 m.",
  {"g1": 0.02, "g2": -0.015, "L": "200 m", "PVI": "1500 m", "x": "1450 m", "elev_PVI": "120 m"})
q("levelling_rise_and_fall", "Rise and fall: staff readings [1.52, 2.34, 1.98, 0.87] m with sights BS, IS, IS, FS; benchmark RL 100.00 m. The instrument is 1.5 m tall.",
  {"readings": [1.52, 2.34, 1.98, 0.87], "sights": "BS, IS, IS, FS", "RL0": "100.00 m"}, ["1.5 m"])
q("traverse_bowditch_adjustment", "Bowditch adjustment of a closed traverse: azimuths [30, 120, 210, 300] degrees, leg lengths [100, 80, 100, 80] m, starting easting 500 m and northing 800 m.",
  {"az": [30, 120, 210, 300], "d": [100, 80, 100, 80], "E0": "500 m", "N0": "800 m"})
q("area_from_offsets", "Offsets to the boundary at a 10 m interval are 2.5, 3.8, 4.2, 3.6 and 2.9 m. Find the area. The survey line is 40 m long.",
  {"offsets": [2.5, 3.8, 4.2, 3.6, 2.9], "d": "10 m"}, ["40 m"])
q("earthwork_volume_end_areas", "End areas 30, 42, 38 m2 at 15 m spacing; find the earthwork volume. The haul road is 6 m wide.",
  {"areas": [30, 42, 38], "d": "15 m"}, ["6 m"])
# fmt: on


def to_si(value):
    v = qf.to_si(value) if not isinstance(value, (int, float)) else float(value)
    return v


def close(a, b):
    if isinstance(b, list):
        return isinstance(a, list) and len(a) == len(b) and all(close(x, y) for x, y in zip(a, b))
    if isinstance(a, str) or isinstance(b, str):
        return " ".join(str(a).replace(",", " ").split()).lower() == " ".join(str(b).replace(",", " ").split()).lower()
    if isinstance(a, list) or a is None:
        return False
    return abs(a - b) <= 2e-3 * max(abs(a), abs(b)) + 1e-15


def percent_input(meaning):
    return "fraction" not in meaning


def placed_si(value, meaning):
    """A placed value in SI: 'x %' as the input counts it."""
    if isinstance(value, str) and value.strip().endswith("%"):
        x = float(value.strip()[:-1])
        return x if percent_input(meaning) else x / 100
    try:
        return to_si(value)
    except (ValueError, KeyError):
        return value


def judge(question, reply, meanings):
    """(whole, right, wrong texts, solved with a wrong value)."""
    if not reply or reply.get("capability") != question["key"]:
        return False, 0, [], False
    mean = meanings[question["key"]]
    placed = reply.get("inputs") or {}
    right, wrong = 0, []
    for s, v in placed.items():
        want = question["inputs"].get(s)
        if want is not None and close(placed_si(v, mean.get(s, "")), to_si(want)):
            right += 1
        else:
            wrong.append(f"{s}={v}")
    whole = not wrong and right == len(question["inputs"])
    return whole, right, wrong, bool(wrong) and reply.get("outcome") == "SOLVED"


def stated_si(value, meaning):
    """A stated value as the reader writes it in SI: a percent as the input counts it, words as written."""
    if isinstance(value, list):
        return [float(x) for x in value]
    if isinstance(value, str) and value.strip().endswith("%"):
        return placed_si(value, meaning)
    v = to_si(value)
    return v if isinstance(v, (list, str)) else float(v)


def write_inc(path, binary, meanings):
    import json
    replies = qf.ask_robust(binary, [{"ask": x["text"]} for x in Q])["replies"]
    with open(path, "w", encoding="utf-8") as f:
        f.write("// Generated by things_natural.py --inc: key, question, stated inputs as the reader writes them in SI,\n"
                "// values placed right and read whole when the table was written.\n")
        for x, r in zip(Q, replies):
            whole, right, _, _ = judge(x, r, meanings)
            stated = {s: stated_si(v, meanings[x["key"]].get(s, "")) for s, v in x["inputs"].items()}
            f.write(f'{{"{x["key"]}", R"tn({x["text"]})tn", R"tn({json.dumps(stated, ensure_ascii=False)})tn", '
                    f'{right}, {"true" if whole else "false"}}},\n')
    print(f"wrote {len(Q)} questions to {path}")


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("binary")
    p.add_argument("--against", nargs="*", default=[])
    p.add_argument("--show", action="store_true")
    p.add_argument("--inc")
    a = p.parse_args()
    model_data = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "capabilities")
    meanings = {}
    import glob
    import json
    for f in glob.glob(os.path.join(model_data, "*.json")):
        for k, v in json.load(open(f, encoding="utf-8"))["procedures"].items():
            meanings[k] = {i["symbol"]: i.get("meaning", "") for i in v["inputs"]}
    missing = sorted(set(meanings) - {x["key"] for x in Q})
    if missing:
        print("capabilities without a question:", " ".join(missing))
    if a.inc:
        write_inc(a.inc, a.binary, meanings)
        return
    runs = []
    for b in [a.binary] + a.against:
        replies = qf.ask_robust(b, [{"ask": x["text"]} for x in Q])["replies"]
        runs.append((b, [judge(x, r, meanings) for x, r in zip(Q, replies)], replies))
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
            if a.show or s[k][2] or s[k][1] > mine[k][1] or (b == a.binary and mine[k][2]):
                lines.append(f"    {os.path.basename(os.path.dirname(os.path.dirname(os.path.dirname(b))))}: "
                             f"{s[k][1]} right, wrong {s[k][2]} {r.get('outcome')} | {(r.get('message') or '')[:200]}")
        worse = any(s[k][1] > mine[k][1] for _, s, _ in runs[1:])
        if lines and (a.show or worse or mine[k][2] or any(s[k][2] for _, s, _ in runs)):
            print(("LESS " if worse else "") + x["text"])
            print("\n".join(lines))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Questions as engineers, students and examiners write them, and how many a reader reads whole.

    python3 engineers_questions.py CIVIL_SOLVE [--model MODEL_JSON] [--save FILE] [--compare FILE] [--show N]
    python3 engineers_questions.py CIVIL_SOLVE --check

Each question below was written for one of the model's 88 capabilities
(at least three each), in the styles users write: textbook sentences, terse
"b=3m y=1.2", chat, exam questions of parts "(a) ... (b) ...", table-like
lines ("b (m): 3", a list over lines, "name (unit): 1, 2, 3") and data
sheets. More than a third also state values of other quantities, which
are no input of the capability asked: another quantity's name made of the
capability's own words ("critical depth" on a Froude number), the same
quantity of another object ("a 30 m long pipe" on a weir, the tank's
diameter on an orifice), a place ("at a depth of 9 m"), a distribution
("on each side"), a relation ("20 yr after the end of primary"), a number
followed by a symbol ("0.5 LL"), item labels, bare lists, two lists in a
sentence, "respectively", and a later part of an exam question.

Each entry is (capability, question, stated, other): `stated` maps each
input the question states for the capability to its value as written (a
number, "3 m", a list, a choice word; a percentage written as the fraction
the input takes when its meaning says so), found from the inputs' meanings
in the model data, never from what a reader places; `other` lists the texts
of the values the question states for something else. The script turns the
stated values and the values a reply places into SI with the unit table of
natural_questions.py (extended here), without the reader's code.

A question reads whole when the reply is on its capability, places exactly
the stated inputs, each equal to its stated value in SI (relative 1e-9),
and is SOLVED when the stated inputs hold every required one (NEEDS_INPUT
otherwise). The script asks every question through CIVIL_SOLVE ({"ask":
...} a line) and prints: questions read whole, SOLVED, questions with every
stated input placed as stated, values placed as stated, values placed that
differ, values placed on an input the text states for another quantity or
not at all, and the SOLVED answers that use a value not stated for that
input (the worst fault), those on an unstated input counted apart.

--save writes the questions read whole and each reply; --compare lists the
questions read whole in an earlier run (FILE) that are not now, and those
read whole now that were not. --check asks, instead, every question's stated
inputs through the structured road ({"key": ..., "inputs": ...}), not the
reader, to show that each expectation holds (SOLVED when every required
input is stated). MODEL_JSON defaults to civil_model.json beside CIVIL_SOLVE.
"""

import argparse
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import natural_questions as nq  # noqa: E402  (the SI unit table, independent of the reader)
from question_forms import ask_robust, same_value, to_si  # noqa: E402  (one process, crashes counted; SI)

# Units these questions write that the shared table lacks.
nq.SCALE.update({
    "metre": 1.0, "metres": 1.0, "meter": 1.0, "meters": 1.0, "cumecs": 1.0, "cumec": 1.0,
    "mins": 60.0, "minute": 60.0, "minutes": 60.0, "hrs": 3600.0, "yrs": 31557600.0, "secs": 1.0,
    "seconds": 1.0, "litres": 1e-3, "liters": 1e-3, "tonne": 1e3, "tonnes": 1e3,
})

QUESTIONS = []
# fmt: off
QUESTIONS += [
# ---- foundations
("coulomb_active_thrust", "A 6 m high gravity wall with a base 3.5 m wide retains a granular backfill having a friction angle of 34° and a unit weight of 18.5 kN/m³; the backfill surface rises at 10° and the wall friction angle is 22°. Determine the Coulomb active thrust.",
 {"H": "6 m", "phi": 34, "gam": "18.5 kN/m^3", "beta": 10, "delta": 22}, ["3.5 m"]),
("coulomb_active_thrust", "coulomb Pa: H=7m phi=30 delta=20 beta=0 gamma=19kN/m3", {"H": "7 m", "phi": 30, "delta": 20, "beta": 0, "gam": "19 kN/m^3"}, []),
("coulomb_active_thrust", "hey, need the coulomb active thrust on a 4.5 m high wall. sand with phi 32 deg, gamma 17 kN/m3, wall friction angle 16 deg, backfill slope 0 deg. the water table is 2 m below the top of the wall but ignore it",
 {"H": "4.5 m", "phi": 32, "gam": "17 kN/m^3", "delta": 16, "beta": 0}, ["2 m"]),
("coulomb_active_thrust", "Coulomb active thrust\nfriction angle (deg): 36\nwall friction angle (deg): 24\nbackfill slope (deg): 15\nunit weight (kN/m^3): 20\nwall height (m): 8",
 {"phi": 36, "delta": 24, "beta": 15, "gam": "20 kN/m^3", "H": "8 m"}, []),
("coulomb_passive_thrust", "Find the Coulomb passive thrust on a 2.5 m high wall in sand with phi = 36°, delta = 18°, beta = 0° and gamma = 19 kN/m³.",
 {"H": "2.5 m", "phi": 36, "delta": 18, "beta": 0, "gam": "19 kN/m^3"}, []),
("coulomb_passive_thrust", "Passive resistance (Coulomb): wall height 1.8 m; friction angle 30 deg; wall friction angle 20 deg; backfill slope 0 deg; unit weight 18 kN/m3; base friction coefficient 0.55.",
 {"H": "1.8 m", "phi": 30, "delta": 20, "beta": 0, "gam": "18 kN/m^3"}, ["0.55"]),
("coulomb_passive_thrust", "(a) A 3 m high wall is pushed against a sand backfill with a friction angle of 33° and a unit weight of 18 kN/m³. The wall friction angle is 15° and the backfill slope is 0°. Compute the Coulomb passive thrust. (b) Repeat (a) for a wall friction angle of 25°.",
 {"H": "3 m", "phi": 33, "gam": "18 kN/m^3", "delta": 15, "beta": 0}, ["25°"]),
("coulomb_passive_thrust", "coulomb passive thrust H 2 m phi 28 deg delta 14 deg beta 5 deg unit weight 17 kN/m^3, wall 0.3 m thick",
 {"H": "2 m", "phi": 28, "delta": 14, "beta": 5, "gam": "17 kN/m^3"}, ["0.3 m"]),
("rankine_active_thrust", "Rankine active thrust with wall friction angle = 15 degrees, friction angle = 30 degrees, unit weight = 18 kN/m^3 and wall height = 5 m.",
 {"phi": 30, "gam": "18 kN/m^3", "H": "5 m"}, ["15 degrees"]),
("rankine_active_thrust", "A 5 metre wall retaining sand (phi = 31°, gamma = 18 kN/m³) carries a surcharge of 12 kPa on the backfill. Find the Rankine active thrust per metre run.",
 {"H": "5 metre", "phi": 31, "gam": "18 kN/m^3", "q": "12 kPa"}, []),
("rankine_active_thrust", "rankine Pa phi=28 gam=17.5kN/m3 H=4.2m c=8kPa", {"phi": 28, "gam": "17.5 kN/m^3", "H": "4.2 m", "c": "8 kPa"}, []),
("rankine_active_thrust", "Wall: cantilever, height 6 m, stem thickness 0.4 m\nBackfill: friction angle 30 deg, unit weight 19 kN/m3, saturated unit weight 21 kN/m3\nRankine active thrust?",
 {"H": "6 m", "phi": 30, "gam": "19 kN/m^3"}, ["0.4 m", "21 kN/m3"]),
("rankine_passive_thrust", "The soil in front of a wall is in contact with it over a height of 1.2 m. With phi = 34°, gamma = 19.5 kN/m³ and c = 0 kPa, what passive thrust (Rankine) can it develop?",
 {"H": "1.2 m", "phi": 34, "gam": "19.5 kN/m^3", "c": "0 kPa"}, []),
("rankine_passive_thrust", "Rankine passive thrust on a 2 m high wall: friction angle 28°, unit weight 18 kN/m³, cohesion 12 kPa, wall friction angle 10° (ignore it for Rankine).",
 {"H": "2 m", "phi": 28, "gam": "18 kN/m^3", "c": "12 kPa"}, ["10°"]),
("rankine_passive_thrust", "quick one - rankine passive pressure, clay with c = 20 kPa and phi = 20 deg, gamma 17 kN/m^3, wall 3 m high. thanks!",
 {"c": "20 kPa", "phi": 20, "gam": "17 kN/m^3", "H": "3 m"}, []),
("rankine_passive_thrust", "Kp and Pp (Rankine): phi 32, gamma 18 kN/m3, H 2.5 m, surcharge 10 kPa; the anchor is 6 m behind the wall.",
 {"phi": 32, "gam": "18 kN/m^3", "H": "2.5 m", "q": "10 kPa"}, ["6 m"]),
("stress_below_circular_load", "A 12 m diameter oil tank applies a uniform pressure of 90 kPa to the ground. What is the vertical stress increase 5 m below its centre?",
 {"q": "90 kPa", "z": "5 m"}, ["12 m"]),
("stress_below_circular_load", "stress below circular load q=150kPa a=3m z=6m", {"q": "150 kPa", "a": "3 m", "z": "6 m"}, []),
("stress_below_circular_load", "A flexible circular raft of radius 4 m rests on the surface and carries 120 kPa; the groundwater table is 2 m deep. Find the vertical stress increase 6 m below the centre.",
 {"a": "4 m", "q": "120 kPa", "z": "6 m"}, ["2 m"]),
("stress_below_circular_load", "Boussinesq, circular load\npressure (kPa): 100\nradius (m): 2\ndepth (m): 4", {"q": "100 kPa", "a": "2 m", "z": "4 m"}, []),
("stress_below_rectangular_load", "A rectangular footing 2 m wide and 3 m long transmits 180 kPa. What is the stress increase 2.5 m below its centre?",
 {"B": "2 m", "L": "3 m", "q": "180 kPa", "z": "2.5 m", "position": "centre"}, []),
("stress_below_rectangular_load", "Newmark check: q = 100 kPa, B = 3 m, L = 5 m, z = 6 m, below the corner. The adjacent footing 1.5 m away carries 150 kPa.",
 {"q": "100 kPa", "B": "3 m", "L": "5 m", "z": "6 m", "position": "corner"}, ["1.5 m", "150 kPa"]),
("stress_below_rectangular_load", "B (m) = 10, L (m) = 20, q (kPa) = 75, z (m) = 8, position = centre. Stress below the rectangular load?",
 {"B": "10 m", "L": "20 m", "q": "75 kPa", "z": "8 m", "position": "centre"}, []),
("stress_below_rectangular_load", "(a) A foundation 3 m wide and 4 m long exerts 150 kPa. Find the vertical stress increase 3 m below a corner. (b) What is it 6 m below the corner?",
 {"B": "3 m", "L": "4 m", "q": "150 kPa", "z": "3 m", "position": "corner"}, ["6 m"]),
("stress_below_strip_load", "A 3 m wide strip footing imposes 200 kPa. Determine the vertical stress increase at a depth of 3 m directly beneath its centreline.",
 {"B": "3 m", "q": "200 kPa", "z": "3 m"}, []),
("stress_below_strip_load", "strip load: q=120 kPa, B=2 m, z=4 m, x=2 m (offset from the centreline)", {"q": "120 kPa", "B": "2 m", "z": "4 m", "x": "2 m"}, []),
("stress_below_strip_load", "An embankment 5 m high applies a strip load of 100 kPa over a width of 10 m. Find the stress increase 8 m below the centre of the strip.",
 {"q": "100 kPa", "B": "10 m", "z": "8 m"}, ["5 m"]),
("stress_below_strip_load", "Strip load stress - pressure: 60 kPa; strip width: 1.5 m; depth: 2 m; offset: 1 m; footing length 30 m.",
 {"q": "60 kPa", "B": "1.5 m", "z": "2 m", "x": "1 m"}, ["30 m"]),
("strip_footing_bearing_capacity", "A 1.5 m wide strip footing is placed 1.0 m below ground level in a clayey sand (c = 10 kPa, phi = 28°, gamma = 18 kN/m³). Find the ultimate bearing capacity and the allowable pressure with a factor of safety of 3.",
 {"B": "1.5 m", "Df": "1.0 m", "c": "10 kPa", "phi": 28, "gam": "18 kN/m^3", "FS": 3}, []),
("strip_footing_bearing_capacity", "what's the ultimate bearing capacity of a strip footing with B = 2 m, Df = 1.5 m, c = 5 kPa, phi = 32 deg, gamma = 19 kN/m3? the wall load is 400 kN/m and the water table is at 6 m depth, well below",
 {"B": "2 m", "Df": "1.5 m", "c": "5 kPa", "phi": 32, "gam": "19 kN/m^3"}, ["400 kN/m", "6 m"]),
("strip_footing_bearing_capacity", "Footing type: strip\nWidth: 1.2 m\nFounding depth: 0.8 m\nCohesion: 0 kPa\nFriction angle: 36 deg\nUnit weight: 18.5 kN/m3\nLength of the wall: 25 m",
 {"B": "1.2 m", "Df": "0.8 m", "c": "0 kPa", "phi": 36, "gam": "18.5 kN/m^3"}, ["25 m"]),
("strip_footing_bearing_capacity", "(a) Compute the ultimate bearing capacity of a strip footing 2 m wide at a depth of 1 m in a soil with c = 15 kPa, phi = 25° and gamma = 17.5 kN/m³. (b) How does it change if the footing is founded at 2 m?",
 {"B": "2 m", "Df": "1 m", "c": "15 kPa", "phi": 25, "gam": "17.5 kN/m^3"}, ["2 m"]),
("terzaghi_bearing_capacity", "Using Terzaghi's equation with Nc = 37.2, Nq = 22.5 and Ngamma = 19.7, compute the ultimate bearing capacity of a square footing of width 2.5 m founded at a depth of 1.5 m in soil with c = 10 kPa and gamma = 18 kN/m³.",
 {"Nc": 37.2, "Nq": 22.5, "Ngamma": 19.7, "shape": "square", "B": "2.5 m", "Df": "1.5 m", "c": "10 kPa", "gam": "18 kN/m^3"}, []),
("terzaghi_bearing_capacity", "terzaghi, strip footing: B=1.2m Df=0.9m c=25kPa gam=17kN/m3 Nc=17.7 Nq=7.4 Ngamma=5 FS=2.5",
 {"shape": "strip", "B": "1.2 m", "Df": "0.9 m", "c": "25 kPa", "gam": "17 kN/m^3", "Nc": 17.7, "Nq": 7.4, "Ngamma": 5, "FS": 2.5}, []),
("terzaghi_bearing_capacity", "A circular footing 3 m in diameter is founded 1.2 m deep in soil with c = 12 kPa and unit weight 18 kN/m3; Terzaghi's factors are Nc 30.1, Nq 18.4 and Ngamma 15.1. The column carries 2500 kN and the water table lies 4 m below ground. Find qu.",
 {"shape": "circular", "B": "3 m", "Df": "1.2 m", "c": "12 kPa", "gam": "18 kN/m^3", "Nc": 30.1, "Nq": 18.4, "Ngamma": 15.1}, ["2500 kN", "4 m"]),
("terzaghi_bearing_capacity", "need terzaghi q_ult for a strip footing: c = 0 kPa, gamma 19 kN/m^3, B 1.5 m, Df 1 m, factors Nc = 46.1, Nq = 33.3, Ngamma = 37.2",
 {"shape": "strip", "c": "0 kPa", "gam": "19 kN/m^3", "B": "1.5 m", "Df": "1 m", "Nc": 46.1, "Nq": 33.3, "Ngamma": 37.2}, []),
]
QUESTIONS += [
# ---- groundwater
("cooper_jacob_analysis", "A well is pumped at 2500 m3/d and drawdowns are read in an observation well 40 m away: times 10, 20, 50, 100, 200, 500 min; drawdowns 0.55, 0.72, 0.95, 1.12, 1.29, 1.52 m. Find T and S by Cooper-Jacob.",
 {"Q": "2500 m^3/d", "r": "40 m", "times": [10, 20, 50, 100, 200, 500], "drawdowns": [0.55, 0.72, 0.95, 1.12, 1.29, 1.52]}, []),
("cooper_jacob_analysis", "Cooper-Jacob analysis\npumping rate: 0.03 m3/s\nobservation well distance: 25 m\n- times (min): 5, 10, 30, 60, 120\n- drawdowns (m): 0.41, 0.58, 0.84, 1.01, 1.17\nThe well radius is 0.15 m.",
 {"Q": "0.03 m^3/s", "r": "25 m", "times": [5, 10, 30, 60, 120], "drawdowns": [0.41, 0.58, 0.84, 1.01, 1.17]}, ["0.15 m"]),
("cooper_jacob_analysis", "The drawdowns 0.8, 1.0, 1.3 and 1.5 m were measured at 10, 20, 50 and 100 min respectively in a piezometer 30 m from a well pumping 1800 m^3/day. Use the Cooper-Jacob method.",
 {"drawdowns": [0.8, 1.0, 1.3, 1.5], "times": [10, 20, 50, 100], "r": "30 m", "Q": "1800 m^3/d"}, []),
("cooper_jacob_analysis", "The times were [1, 2, 5, 10, 20] min and the drawdowns at those times = [0.3, 0.45, 0.66, 0.8, 0.95] m; Q = 1200 m3/d, r = 15 m, aquifer thickness 20 m. Cooper Jacob straight line please.",
 {"times": [1, 2, 5, 10, 20], "drawdowns": [0.3, 0.45, 0.66, 0.8, 0.95], "Q": "1200 m^3/d", "r": "15 m"}, ["20 m"]),
("darcy_flow_layered_soil", "Water flows vertically through three soil layers 1 m, 2 m and 1.5 m thick, with hydraulic conductivities of 2e-4, 5e-6 and 1e-5 m/s respectively. The plan area is 25 m^2 and the total head loss 2 m. What is the flow rate?",
 {"H": [1, 2, 1.5], "K": [2e-4, 5e-6, 1e-5], "A": "25 m^2", "dh": "2 m"}, []),
("darcy_flow_layered_soil", "layered darcy H=[0.5,1.5] m K=[1e-4,1e-6] m/s A=4 m2 dh=0.8 m", {"H": [0.5, 1.5], "K": [1e-4, 1e-6], "A": "4 m^2", "dh": "0.8 m"}, []),
("darcy_flow_layered_soil", "Two layers: thicknesses [2, 3] m, unit weights [18, 20] kN/m^3, conductivities [3e-5, 8e-7] m/s. Head difference 1.2 m across the whole profile, cross-section area 12 m^2. Darcy flow rate?",
 {"H": [2, 3], "K": [3e-5, 8e-7], "dh": "1.2 m", "A": "12 m^2"}, ["[18, 20] kN/m^3"]),
("darcy_flow_layered_soil", "thicknesses (m): 1.2, 0.8, 2.0\nconductivities (m/s): 1e-5, 4e-7, 2e-6\narea (m2): 30\nhead difference (m): 1.5\nflow through the layers?",
 {"H": [1.2, 0.8, 2.0], "K": [1e-5, 4e-7, 2e-6], "A": "30 m^2", "dh": "1.5 m"}, []),
("dupuit_flow_with_recharge", "Two rivers 1000 m apart fully penetrate an unconfined aquifer with K = 12 m/d and a porosity of 0.3. The heads are h1 = 20 m and h2 = 18 m and the recharge is 400 mm/yr. Where is the water divide?",
 {"L": "1000 m", "K": "12 m/d", "h1": "20 m", "h2": "18 m", "W": "400 mm/yr"}, ["0.3"]),
("dupuit_flow_with_recharge", "dupuit recharge K=5e-5 m/s h1=10 m h2=7 m L=500 m W=1 mm/d", {"K": "5e-5 m/s", "h1": "10 m", "h2": "7 m", "L": "500 m", "W": "1 mm/d"}, []),
("dupuit_flow_with_recharge", "Dupuit flow with recharge - hydraulic conductivity: 20 m/day; head at x = 0: 15 m; head at x = L: 13 m; distance between the water bodies: 800 m; recharge: 250 mm/yr; river width: 30 m.",
 {"K": "20 m/d", "h1": "15 m", "h2": "13 m", "L": "800 m", "W": "250 mm/yr"}, ["30 m"]),
("dupuit_flow_with_recharge", "An unconfined aquifer between two canals 600 m apart receives 0.8 mm/day of recharge. Its hydraulic conductivity is 15 m/day; the head is 11 m at x = 0 and 9.5 m at x = L. Find the flow into each canal.",
 {"L": "600 m", "W": "0.8 mm/d", "K": "15 m/d", "h1": "11 m", "h2": "9.5 m"}, []),
("falling_head_permeability", "A falling-head test: the sample is 80 mm in diameter and 150 mm long and the standpipe diameter is 6 mm. The head in the standpipe dropped from 1.5 m to 0.9 m in 400 s.",
 {"D": "80 mm", "L": "150 mm", "d": "6 mm", "h1": "1.5 m", "h2": "0.9 m", "t": "400 s"}, []),
("falling_head_permeability", "Falling head test: standpipe cross-sectional area = 0.5 cm^2, sample diameter = 100 mm, sample length = 120 mm, initial head = 80 cm, final head = 40 cm, time = 300 s.",
 {"D": "100 mm", "L": "120 mm", "h1": "80 cm", "h2": "40 cm", "t": "300 s"}, ["0.5 cm^2"]),
("falling_head_permeability", "falling head d=5mm D=70mm L=100mm h1=60cm h2=35cm t=10min", {"d": "5 mm", "D": "70 mm", "L": "100 mm", "h1": "60 cm", "h2": "35 cm", "t": "10 min"}, []),
("falling_head_permeability", "(a) In a falling-head test on a silt sample 75 mm in diameter and 120 mm long, the head in a 10 mm diameter standpipe falls from an initial head of 900 mm to a final head of 500 mm in 12 min. Find k. (b) How long would the head take to fall to 300 mm?",
 {"D": "75 mm", "L": "120 mm", "d": "10 mm", "h1": "900 mm", "h2": "500 mm", "t": "12 min"}, ["300 mm"]),
("theis_drawdown", "A fully penetrating well in a confined aquifer (T = 800 m²/day, S = 3e-4) pumps 3000 m³/day. What is the drawdown at 50 m from the well after 1 day? The well radius is 0.2 m.",
 {"T": "800 m^2/d", "S": 0.0003, "Q": "3000 m^3/d", "r": "50 m", "t": "1 d"}, ["0.2 m"]),
("theis_drawdown", "theis question: Q 40 L/s, T 0.01 m2/s, S 0.0002, how much drawdown at r = 200 m after 6 hours?", {"Q": "40 L/s", "T": "0.01 m^2/s", "S": 0.0002, "r": "200 m", "t": "6 hours"}, []),
("theis_drawdown", "Pumping test: pumping rate 1500 m3/d, transmissivity 250 m2/d, storativity 0.0004; an observation well 60 m away; pumping lasts 2 days. Predict the drawdown there at the end of pumping.",
 {"Q": "1500 m^3/d", "T": "250 m^2/d", "S": 0.0004, "r": "60 m", "t": "2 days"}, []),
("theis_drawdown", "(a) A well pumps 0.02 m3/s from an aquifer with a transmissivity of 0.004 m2/s and a storage coefficient of 0.0001. Find the drawdown 80 m away after 10 h. (b) What is it after 100 h?",
 {"Q": "0.02 m^3/s", "T": "0.004 m^2/s", "S": 0.0001, "r": "80 m", "t": "10 h"}, ["100 h"]),
("thiem_confined_transmissivity", "A well in a confined aquifer 30 m thick is pumped at 2400 m3/day. The drawdown at the observation well 20 m away is 2.1 m and at the well 90 m away it is 0.95 m. Find T and K.",
 {"b": "30 m", "Q": "2400 m^3/d", "r1": "20 m", "s1": "2.1 m", "r2": "90 m", "s2": "0.95 m"}, []),
("thiem_confined_transmissivity", "thiem confined Q=0.02m3/s r1=10m s1=3.5m r2=100m s2=1.2m", {"Q": "0.02 m^3/s", "r1": "10 m", "s1": "3.5 m", "r2": "100 m", "s2": "1.2 m"}, []),
("thiem_confined_transmissivity", "Steady pumping, confined aquifer: Q = 2000 m3/d; well radius 0.15 m; drawdown in the pumped well 6 m; r1 = 25 m, s1 = 1.9 m; r2 = 75 m, s2 = 1.0 m. Transmissivity?",
 {"Q": "2000 m^3/d", "r1": "25 m", "s1": "1.9 m", "r2": "75 m", "s2": "1.0 m"}, ["0.15 m", "6 m"]),
("thiem_confined_transmissivity", "Thiem (confined) - distance of the nearer observation well: 12 m; drawdown at r1: 3.0 m; distance of the farther observation well: 48 m; drawdown at r2: 1.4 m; pumping rate: 25 L/s.",
 {"r1": "12 m", "s1": "3.0 m", "r2": "48 m", "s2": "1.4 m", "Q": "25 L/s"}, []),
("thiem_unconfined_conductivity", "Unconfined aquifer pumping test: Q = 1500 m^3/d, r1 = 20 m, r2 = 80 m, saturated thickness at r1 = 18.2 m, saturated thickness at r2 = 19.6 m.",
 {"Q": "1500 m^3/d", "r1": "20 m", "r2": "80 m", "h1": "18.2 m", "h2": "19.6 m"}, []),
("thiem_unconfined_conductivity", "A well fully penetrates an unconfined aquifer whose saturated thickness before pumping was 25 m. Pumping 1200 m3/day, the saturated thickness at r1 = 15 m is 21.5 m and at r2 = 60 m it is 23.2 m. Find K.",
 {"Q": "1200 m^3/d", "r1": "15 m", "h1": "21.5 m", "r2": "60 m", "h2": "23.2 m"}, ["25 m"]),
("thiem_unconfined_conductivity", "unconfined thiem Q=0.01 m3/s r1=10 m r2=50 m h1=12.1 m h2=13.4 m", {"Q": "0.01 m^3/s", "r1": "10 m", "r2": "50 m", "h1": "12.1 m", "h2": "13.4 m"}, []),
("thiem_unconfined_conductivity", "hi, for an unconfined steady pumping test I have Q 900 m3/day, first and second distances of 12 m and 48 m and saturated thicknesses of 14.2 m and 15.1 m there, respectively. what's K?",
 {"Q": "900 m^3/d", "r1": "12 m", "r2": "48 m", "h1": "14.2 m", "h2": "15.1 m"}, []),
("well_field_drawdown", "well x (m): 0, 250, 500\nwell y (m): 0, 0, 0\npumping rates (m3/day): 800, 1200, 800\nT = 350 m2/day, S = 0.0001, t = 2 days\npoint x = 250 m, point y = 60 m\nTotal drawdown by superposition?",
 {"wx": [0, 250, 500], "wy": [0, 0, 0], "Qs": [800, 1200, 800], "T": "350 m^2/d", "S": 0.0001, "t": "2 days", "x0": "250 m", "y0": "60 m"}, []),
("well_field_drawdown", "superposition wx=[0,100] wy=[0,0] Qs=[1000,-500] T=0.004 m2/s S=2e-4 t=1 d x0=50 m y0=0 m",
 {"wx": [0, 100], "wy": [0, 0], "Qs": [1000, -500], "T": "0.004 m^2/s", "S": 0.0002, "t": "1 d", "x0": "50 m", "y0": "0 m"}, []),
("well_field_drawdown", "Well field drawdown: well x = [0, 200], well y = [0, 0], pumping rates = [2000, 2000], transmissivity = 600 m^2/d, storativity = 0.0003, time = 4 d, point x = 100 m, point y = 40 m; each well has a radius of 0.2 m.",
 {"wx": [0, 200], "wy": [0, 0], "Qs": [2000, 2000], "T": "600 m^2/d", "S": 0.0003, "t": "4 d", "x0": "100 m", "y0": "40 m"}, ["0.2 m"]),
("well_field_drawdown", "Three wells pump together for 3 days from an aquifer with T = 500 m2/d and S = 0.0002. Their x coordinates are 0, 150 and 300 m, their y coordinates 0, 100 and 0 m, and they pump 1500, 1000 and 1500 m3/day respectively. Drawdown at point x = 150 m, point y = 0 m?",
 {"t": "3 days", "T": "500 m^2/d", "S": 0.0002, "wx": [0, 150, 300], "wy": [0, 100, 0], "Qs": [1500, 1000, 1500], "x0": "150 m", "y0": "0 m"}, []),
]
QUESTIONS += [
# ---- hydrology
("design_return_period_for_risk", "A bridge is to last 75 years and the owner accepts a 20 % risk that the design flood is exceeded in that time. What return period should be used?",
 {"n": 75, "R": 0.2}, []),
("design_return_period_for_risk", "what design return period gives only 5% risk over a 30 yr design life?", {"R": 0.05, "n": 30}, []),
("design_return_period_for_risk", "Spillway design: the dam's design life is 100 years, the acceptable risk of exceedance is 1 %, and the reservoir is 12 km long. Design return period?",
 {"n": 100, "R": 0.01}, ["12 km"]),
("design_return_period_for_risk", "(a) For a design life of 50 years and an acceptable risk of 10 %, find the design return period. (b) What return period would a risk of 2 % need?",
 {"n": 50, "R": 0.1}, ["2 %"]),
("flood_exceedance_risk", "What is the risk that a flood with a return period of 100 years occurs at least once during the 25-year design life of a culvert?", {"T": 100, "n": 25}, []),
("flood_exceedance_risk", "risk T=50 yr n=10 yr", {"T": 50, "n": 10}, []),
("flood_exceedance_risk", "A levee designed for a return period of 200 years (peak 850 m3/s) will be in service for a design life of 40 years. What is the risk of exceedance?",
 {"T": 200, "n": 40}, ["850 m3/s"]),
("flood_exceedance_risk", "Hydrologic risk\nreturn period (years): 25\ndesign life (years): 5", {"T": 25, "n": 5}, []),
("green_ampt_infiltration", "A sandy loam has a saturated hydraulic conductivity of 10.9 mm/h, a wetting-front suction head of 110 mm, a porosity of 0.453 and an initial water content of 0.2, so the moisture deficit is 0.253. Find the Green-Ampt cumulative infiltration after 1.5 h of ponding.",
 {"K": "10.9 mm/h", "psi": "110 mm", "dtheta": 0.253, "t": "1.5 h"}, ["0.453", "0.2"]),
("green_ampt_infiltration", "green-ampt K=6.5mm/h psi=166.8mm dtheta=0.31 t=2h", {"K": "6.5 mm/h", "psi": "166.8 mm", "dtheta": 0.31, "t": "2 h"}, []),
("green_ampt_infiltration", "Green Ampt: what's F after 30 min if K is 3.4 mm/h, the suction head is 273 mm and the moisture deficit 0.35? The rainfall intensity is 40 mm/h (ponded from the start).",
 {"t": "30 min", "K": "3.4 mm/h", "psi": "273 mm", "dtheta": 0.35}, ["40 mm/h"]),
("green_ampt_infiltration", "Green-Ampt infiltration\nhydraulic conductivity: 1.2 cm/h\nsuction head: 9 cm\nmoisture deficit: 0.28\ntime: 90 min\nstorm duration: 3 h",
 {"K": "1.2 cm/h", "psi": "9 cm", "dtheta": 0.28, "t": "90 min"}, ["3 h"]),
("gumbel_design_flood", "Annual peak flows at the gauge (m3/s): 315, 422, 287, 530, 390, 610, 355, 470. Estimate the flood for a return period of 100 years with Gumbel's distribution.",
 {"peaks": [315, 422, 287, 530, 390, 610, 355, 470], "T": 100}, []),
("gumbel_design_flood", "Gumbel: record length 10 years, peaks = [120, 95, 160, 140, 180, 110, 130, 150, 170, 105] m3/s, return period = 50 years; catchment area 450 km^2.",
 {"peaks": [120, 95, 160, 140, 180, 110, 130, 150, 170, 105], "T": 50}, ["10 years", "450 km^2"]),
("gumbel_design_flood", "gumbel T=25 peaks=[80,95,120,70,105,88]", {"T": 25, "peaks": [80, 95, 120, 70, 105, 88]}, []),
("gumbel_design_flood", "(a) The annual maxima of a river are 210, 260, 190, 330, 280, 240 and 300 m3/s. Find the Gumbel flood for a return period of 50 years. (b) What about a return period of 200 years?",
 {"peaks": [210, 260, 190, 330, 280, 240, 300], "T": 50}, ["200 years"]),
("horton_infiltration", "Horton's parameters for a catchment are f0 = 80 mm/h, fc = 12 mm/h and k = 2.5 h^-1. Find the infiltration capacity 45 min after the start of the storm. The rainfall intensity is 60 mm/h throughout.",
 {"f0": "80 mm/h", "fc": "12 mm/h", "k": "2.5 h^-1", "t": "45 min"}, ["60 mm/h"]),
("horton_infiltration", "horton: initial rate 90 mm/hr, final rate 15 mm/hr, decay constant 4 per hr, t = 20 min?", {"f0": "90 mm/hr", "fc": "15 mm/hr", "k": "4 1/hr", "t": "20 min"}, []),
("horton_infiltration", "Horton f0=50mm/h fc=5mm/h k=2/h t=3h", {"f0": "50 mm/h", "fc": "5 mm/h", "k": "2 1/h", "t": "3 h"}, []),
("horton_infiltration", "Horton infiltration: initial infiltration capacity 70 mm/h, final capacity 10 mm/h, decay constant 3 1/h, time 1 h; storm duration 3 h.",
 {"f0": "70 mm/h", "fc": "10 mm/h", "k": "3 1/h", "t": "1 h"}, ["3 h"]),
("kirpich_time_of_concentration", "A rural catchment has a main stream 3.2 km long with an average slope of 0.8 %. Estimate its time of concentration by Kirpich. The catchment area is 6 km2.",
 {"L": "3.2 km", "S": 0.008}, ["6 km2"]),
("kirpich_time_of_concentration", "kirpich L=850m S=0.035", {"L": "850 m", "S": 0.035}, []),
("kirpich_time_of_concentration", "Kirpich tc: longest flow path 1.8 km, a fall of 36 m along it, average slope 0.02.", {"L": "1.8 km", "S": 0.02}, ["36 m"]),
("kirpich_time_of_concentration", "tc by kirpich? flow length 600 m, average slope 1 in 50", {"L": "600 m", "S": 0.02}, []),
("kling_gupta_efficiency", "Observed flows 12, 18, 25, 30, 22, 15 m3/s; simulated flows 10, 19, 27, 28, 21, 16 m3/s. Compute the KGE.",
 {"obs": [12, 18, 25, 30, 22, 15], "sim": [10, 19, 27, 28, 21, 16]}, []),
("kling_gupta_efficiency", "KGE for:\nobserved: 5.2, 7.8, 9.1, 6.4\nsimulated: 5.0, 8.3, 8.7, 6.9", {"obs": [5.2, 7.8, 9.1, 6.4], "sim": [5.0, 8.3, 8.7, 6.9]}, []),
("kling_gupta_efficiency", "Kling-Gupta efficiency with observed and simulated values of [3, 6, 9, 5] and [4, 5, 10, 5] respectively.", {"obs": [3, 6, 9, 5], "sim": [4, 5, 10, 5]}, []),
("kling_gupta_efficiency", "The calibration ran 500 iterations. Observed: [40, 55, 72, 61, 48]; simulated: [42, 50, 75, 58, 50]. Kling Gupta efficiency?",
 {"obs": [40, 55, 72, 61, 48], "sim": [42, 50, 75, 58, 50]}, ["500"]),
("log_pearson_iii_design_flood", "Fit a log-Pearson type III distribution to these 12 annual floods, [210, 340, 280, 450, 390, 180, 520, 300, 260, 410, 370, 240] m³/s, and estimate the flood for a return period of 50 years.",
 {"peaks": [210, 340, 280, 450, 390, 180, 520, 300, 260, 410, 370, 240], "T": 50}, ["12"]),
("log_pearson_iii_design_flood", "Log Pearson III\nannual maxima (m3/s):\n1100\n950\n1320\n870\n1010\n1460\n990\n1200\n780\n1150\nreturn period: 100 years",
 {"peaks": [1100, 950, 1320, 870, 1010, 1460, 990, 1200, 780, 1150], "T": 100}, []),
("log_pearson_iii_design_flood", "LP3 T=200 peaks=[55,72,48,90,66,81,59,102,70,63,77]", {"T": 200, "peaks": [55, 72, 48, 90, 66, 81, 59, 102, 70, 63, 77]}, []),
("log_pearson_iii_design_flood", "Log-Pearson type III flood frequency for a gauge 40 km upstream of the town: annual maxima = [150, 210, 180, 320, 260, 190, 240, 400, 230, 280]; return period = 25 years.",
 {"peaks": [150, 210, 180, 320, 260, 190, 240, 400, 230, 280], "T": 25}, ["40 km"]),
("muskingum_routing", "Route the hydrograph through the reach by Muskingum with K = 12 h and x = 0.2. The inflow, at intervals of 6 h, is 20, 50, 110, 90, 65, 45, 30, 22, 20 m3/s.",
 {"K": "12 h", "X": 0.2, "dt": "6 h", "inflow": [20, 50, 110, 90, 65, 45, 30, 22, 20]}, []),
("muskingum_routing", "Muskingum routing: K = 10 h, X = 0.15, routing interval 4 h, inflow [15, 40, 85, 70, 50, 35, 25, 18, 15] m3/s; the reach is 25 km long and the storm lasted 8 h.",
 {"K": "10 h", "X": 0.15, "dt": "4 h", "inflow": [15, 40, 85, 70, 50, 35, 25, 18, 15]}, ["25 km", "8 h"]),
("muskingum_routing", "Reach: storage constant 9 h, weighting factor 0.15\nrouting interval: 3 h\ninitial outflow: 12 m3/s\ninflow (m3/s):\n12\n30\n55\n48\n35\n24\n16\n12",
 {"K": "9 h", "X": 0.15, "dt": "3 h", "O1": "12 m^3/s", "inflow": [12, 30, 55, 48, 35, 24, 16, 12]}, []),
("muskingum_routing", "can you muskingum-route inflow = [8, 20, 42, 35, 24, 15, 10, 8] with K 6 h, X 0.1 and dt 2 h?", {"inflow": [8, 20, 42, 35, 24, 15, 10, 8], "K": "6 h", "X": 0.1, "dt": "2 h"}, []),
("nash_sutcliffe_efficiency", "NSE of simulated [2.1, 4.0, 6.3, 5.2, 3.1] vs observed [2.0, 4.4, 6.0, 5.5, 3.0]?", {"sim": [2.1, 4.0, 6.3, 5.2, 3.1], "obs": [2.0, 4.4, 6.0, 5.5, 3.0]}, []),
("nash_sutcliffe_efficiency", "The simulated flows were 150, 230, 310, 260 and 190 m3/s against observed flows of 160, 220, 330, 250 and 180 m3/s. Compute the Nash-Sutcliffe efficiency.",
 {"sim": [150, 230, 310, 260, 190], "obs": [160, 220, 330, 250, 180]}, []),
("nash_sutcliffe_efficiency", "Nash-Sutcliffe\nobserved (mm/d): 1.2, 3.5, 2.8, 0.9\nsimulated (mm/d): 1.0, 3.9, 2.5, 1.1", {"obs": [1.2, 3.5, 2.8, 0.9], "sim": [1.0, 3.9, 2.5, 1.1]}, []),
("nash_sutcliffe_efficiency", "Nash-Sutcliffe for 4 days: observed = [10, 14, 9, 7], simulated = [11, 13, 10, 6]; the catchment is 85 km^2.",
 {"obs": [10, 14, 9, 7], "sim": [11, 13, 10, 6]}, ["4", "85 km^2"]),
("phi_index", "A 4 h storm gave rainfall of 8, 22, 16 and 5 mm in successive intervals of 1 h and a direct runoff depth of 20 mm. Find the phi index.",
 {"rain": [8, 22, 16, 5], "dt": "1 h", "R": "20 mm"}, ["4 h"]),
("phi_index", "phi index: rain (mm) 5, 15, 25, 10, 5; interval 30 min; runoff 22 mm; catchment 12 km2", {"rain": [5, 15, 25, 10, 5], "dt": "30 min", "R": "22 mm"}, ["12 km2"]),
("phi_index", "Phi-index\nrainfall (mm):\n3\n12\n18\n9\n2\ninterval: 1 h\nrunoff: 14 mm", {"rain": [3, 12, 18, 9, 2], "dt": "1 h", "R": "14 mm"}, []),
("phi_index", "(a) Rainfall of [6, 14, 20, 11, 4] mm fell in 2 h intervals and the direct runoff was 25 mm. Find the phi index. (b) What if the runoff had been 30 mm?",
 {"rain": [6, 14, 20, 11, 4], "dt": "2 h", "R": "25 mm"}, ["30 mm"]),
("rational_method_peak_runoff", "A 25 ha residential area (C = 0.5) drains to a culvert. For a storm with a return period of 10 years the rainfall intensity is 75 mm/h. What is the peak discharge?",
 {"A": "25 ha", "C": 0.5, "i": "75 mm/h"}, ["10 years"]),
("rational_method_peak_runoff", "rational method: C 0.85, i 120 mm/hr, area 3.5 ha, tc 15 min", {"C": 0.85, "i": "120 mm/hr", "A": "3.5 ha"}, ["15 min"]),
("rational_method_peak_runoff", "Catchment: car park\nArea: 0.8 ha\nRunoff coefficient: 0.9\nDesign intensity: 95 mm/h\nPeak runoff by the rational method?", {"A": "0.8 ha", "C": 0.9, "i": "95 mm/h"}, []),
("rational_method_peak_runoff", "(a) Find the peak runoff from a 40 ha catchment with a runoff coefficient of 0.35 for a rainfall intensity of 50 mm/h. (b) If the area is developed and C rises to 0.8, what then?",
 {"A": "40 ha", "C": 0.35, "i": "50 mm/h"}, ["0.8"]),
("scs_curve_number_runoff", "The 24-h rainfall is 110 mm on a catchment with a curve number of 78. What is the runoff depth by the SCS method?", {"P": "110 mm", "CN": 78}, ["24-h"]),
("scs_curve_number_runoff", "SCS CN=65 P=80mm lambda=0.05", {"CN": 65, "P": "80 mm", "lam": 0.05}, []),
("scs_curve_number_runoff", "hey, how much runoff from 60 mm of rain with CN 88? the watershed is 3 km2", {"P": "60 mm", "CN": 88}, ["3 km2"]),
("scs_curve_number_runoff", "Curve number runoff - storm rainfall: 150 mm; curve number: 72; initial abstraction ratio: 0.2.", {"P": "150 mm", "CN": 72, "lam": 0.2}, []),
("thiessen_polygon_rainfall", "Thiessen polygons:\ngauge x (km): 1, 6, 4\ngauge y (km): 1, 2, 7\nrainfall (mm): 30, 42, 25\nboundary x (km): 0, 8, 8, 0\nboundary y (km): 0, 0, 8, 8",
 {"gx": [1, 6, 4], "gy": [1, 2, 7], "rain": [30, 42, 25], "bx": [0, 8, 8, 0], "by": [0, 0, 8, 8]}, []),
("thiessen_polygon_rainfall", "Three gauges with gauge x coordinates [2, 7, 4] km and gauge y coordinates [3, 2, 8] km recorded rainfall of [50, 65, 40] mm. The catchment boundary x coordinates are [0, 9, 9, 0] km and the boundary y coordinates [0, 0, 10, 10] km. Find the Thiessen mean rainfall.",
 {"gx": [2, 7, 4], "gy": [3, 2, 8], "rain": [50, 65, 40], "bx": [0, 9, 9, 0], "by": [0, 0, 10, 10]}, []),
("thiessen_polygon_rainfall", "thiessen gx=[1,5,9] gy=[1,8,2] rain=[20,35,28] bx=[0,10,10,0] by=[0,0,10,10]",
 {"gx": [1, 5, 9], "gy": [1, 8, 2], "rain": [20, 35, 28], "bx": [0, 10, 10, 0], "by": [0, 0, 10, 10]}, []),
("thiessen_polygon_rainfall", "Thiessen mean rainfall for a storm that lasted 12 h: gauge x = [3, 8, 5] km, gauge y = [2, 4, 8] km, rainfall = [62, 48, 55] mm, boundary x = [0, 10, 10, 0] km, boundary y = [0, 0, 10, 10] km.",
 {"gx": [3, 8, 5], "gy": [2, 4, 8], "rain": [62, 48, 55], "bx": [0, 10, 10, 0], "by": [0, 0, 10, 10]}, ["12 h"]),
("unit_hydrograph_convolution", "The 2-h unit hydrograph of a basin has ordinates 0, 12, 40, 30, 18, 8, 0 m3/s per cm. Excess rainfall of [1.5, 3] cm falls in two successive 2-h periods. Find the direct runoff hydrograph.",
 {"uh": [0, 12, 40, 30, 18, 8, 0], "excess": [1.5, 3]}, ["2-h"]),
("unit_hydrograph_convolution", "UH conv excess=[2,1,0.5] uh=[0,6,18,12,5,0] baseflow=3 m3/s", {"excess": [2, 1, 0.5], "uh": [0, 6, 18, 12, 5, 0], "baseflow": "3 m^3/s"}, []),
("unit_hydrograph_convolution", "Storm hydrograph from a unit hydrograph\nexcess rainfall (cm): 1, 2.5\nunit hydrograph ordinates (m3/s per cm): 0, 20, 55, 40, 22, 9, 0\nbase flow: 10 m3/s\ncatchment area: 250 km2",
 {"excess": [1, 2.5], "uh": [0, 20, 55, 40, 22, 9, 0], "baseflow": "10 m^3/s"}, ["250 km2"]),
("unit_hydrograph_convolution", "Convolve excess rainfall of [0.8, 1.6, 0.4] cm with unit hydrograph ordinates of [0, 15, 35, 25, 10, 0] m3/s per cm.", {"excess": [0.8, 1.6, 0.4], "uh": [0, 15, 35, 25, 10, 0]}, []),
("unit_hydrograph_derivation", "A storm with excess rainfall of [2, 1] cm in consecutive periods produced direct runoff ordinates of 0, 25, 80, 95, 60, 30, 10, 0 m3/s. Derive the unit hydrograph. The catchment area is 120 km2.",
 {"excess": [2, 1], "dro": [0, 25, 80, 95, 60, 30, 10, 0]}, ["120 km2"]),
("unit_hydrograph_derivation", "Unit hydrograph derivation\ndirect runoff (m3/s):\n0\n18\n52\n60\n38\n16\n4\nexcess rainfall (cm): 1.2, 1.8", {"dro": [0, 18, 52, 60, 38, 16, 4], "excess": [1.2, 1.8]}, []),
("unit_hydrograph_derivation", "derive UH dro=[0,9,30,36,22,9,2] excess=[1,1.5]", {"dro": [0, 9, 30, 36, 22, 9, 2], "excess": [1, 1.5]}, []),
("weibull_plotting_positions", "Rank these annual peaks and give their Weibull return periods: 230, 310, 180, 420, 275, 350, 205 m3/s.", {"peaks": [230, 310, 180, 420, 275, 350, 205]}, []),
("weibull_plotting_positions", "Weibull plotting positions for the annual maxima of 2016 to 2021: [410, 350, 520, 290, 465, 380].", {"peaks": [410, 350, 520, 290, 465, 380]}, ["2016", "2021"]),
("weibull_plotting_positions", "weibull peaks 12, 18, 9, 22, 15", {"peaks": [12, 18, 9, 22, 15]}, []),
]
QUESTIONS += [
# ---- open-channel hydraulics
("alternate_depth_rectangular", "A 3 m wide rectangular channel carries 9 m3/s at a depth of 0.6 m. The critical depth is 0.97 m. Find the specific energy and the alternate depth.",
 {"b": "3 m", "Q": "9 m^3/s", "y": "0.6 m"}, ["0.97 m"]),
("alternate_depth_rectangular", "E and alternate depth: b=2.5m Q=5m3/s y=1.5m", {"b": "2.5 m", "Q": "5 m^3/s", "y": "1.5 m"}, []),
("alternate_depth_rectangular", "what's the alternate depth to 0.3 m in a 2 m wide rectangular channel with 4 m^3/s flowing?", {"y": "0.3 m", "b": "2 m", "Q": "4 m^3/s"}, []),
("alternate_depth_rectangular", "(a) A rectangular channel 4 m wide carries 10 m3/s at a depth of 0.5 m. Find the specific energy and the alternate depth. (b) Repeat for a depth of 2 m.",
 {"b": "4 m", "Q": "10 m^3/s", "y": "0.5 m"}, ["2 m"]),
("broad_crested_weir_discharge", "A broad-crested weir 6 m wide and 1.2 m high passes flow under an upstream head of 0.7 m over the crest. Take Cd = 0.93.",
 {"b": "6 m", "H": "0.7 m", "Cd": 0.93}, ["1.2 m"]),
("broad_crested_weir_discharge", "Broad crested weir: Cd = 0.9; the crest width is 2 m and the head over the crest, measured 3 m upstream, is 0.45 m.", {"Cd": 0.9, "b": "2 m", "H": "0.45 m"}, ["3 m"]),
("broad_crested_weir_discharge", "broad crested weir b=8m H=0.35m Cd=0.95", {"b": "8 m", "H": "0.35 m", "Cd": 0.95}, []),
("broad_crested_weir_discharge", "Broad-crested weir\ncrest width (m): 3.5\nhead (m): 0.6\ndischarge coefficient: 0.92\ncrest length in the flow direction (m): 2", {"b": "3.5 m", "H": "0.6 m", "Cd": 0.92}, ["2"]),
("channel_froude_number", "Froude number in a rectangular channel with critical depth = 0.94 m, discharge = 9 m^3/s and width = 3 m.", {"Q": "9 m^3/s", "b": "3 m"}, ["0.94 m"]),
("channel_froude_number", "Water flows 0.8 m deep in a 4 m wide rectangular flume at 6 m3/s. Is the flow subcritical or supercritical? The flume is 20 m long.",
 {"y": "0.8 m", "b": "4 m", "Q": "6 m^3/s"}, ["20 m"]),
("channel_froude_number", "Fr? Q=2.4 m3/s b=1.2 m y=0.35 m", {"Q": "2.4 m^3/s", "b": "1.2 m", "y": "0.35 m"}, []),
("channel_froude_number", "what's the Froude number for width = 5 m, discharge = 15 m^3/s, depth = 1.1 m (the normal depth is 1.4 m btw)", {"b": "5 m", "Q": "15 m^3/s", "y": "1.1 m"}, ["1.4 m"]),
("chezy_from_manning", "how do I turn Manning n 0.012 into a Chezy C for a hydraulic radius of 0.6 m?", {"n": 0.012, "R": "0.6 m"}, []),
("chezy_from_manning", "A concrete channel has n = 0.014, a hydraulic radius of 1.1 m and a bed slope of 0.0008. What is its Chezy coefficient?", {"n": 0.014, "R": "1.1 m"}, ["0.0008"]),
("chezy_from_manning", "C from n: n=0.03 R=2.1m", {"n": 0.03, "R": "2.1 m"}, []),
("chezy_from_manning", "Chezy C from Manning\nManning n: 0.022\nhydraulic radius: 0.85 m\nflow depth: 1.4 m", {"n": 0.022, "R": "0.85 m"}, ["1.4 m"]),
("chezy_velocity", "Chezy velocity with C = 45 m^(1/2)/s, R = 0.9 m and S = 0.0006.", {"C": "45 m^(1/2)/s", "R": "0.9 m", "S": 0.0006}, []),
("chezy_velocity", "A channel with a Chezy C of 50 m^0.5/s, a hydraulic radius of 1.2 m and a slope of 1 in 2500 is lined with concrete (Manning n 0.02). Mean velocity by Chezy?",
 {"C": "50 m^0.5/s", "R": "1.2 m", "S": 0.0004}, ["0.02"]),
("chezy_velocity", "chezy V: C 62 m^0.5/s, R 2 m, S 0.00015", {"C": "62 m^0.5/s", "R": "2 m", "S": 0.00015}, []),
("chezy_velocity", "Use the Chezy equation: Chezy coefficient 38 m^(1/2)/s, hydraulic radius 0.45 m, energy slope 0.002; the channel is 1.5 m wide.", {"C": "38 m^(1/2)/s", "R": "0.45 m", "S": 0.002}, ["1.5 m"]),
("circular_channel_section", "A pipe of radius 0.4 m flows at a depth of 0.3 m. Find the flow area and the wetted perimeter.", {"y": "0.3 m"}, ["0.4 m"]),
("circular_channel_section", "part-full section: circ pipe D 1.0m, y 0.3m", {"D": "1.0 m", "y": "0.3 m"}, []),
("circular_channel_section", "A 750 mm diameter sewer laid at 1 in 300 flows 0.25 m deep. What are its hydraulic radius and top width?", {"D": "750 mm", "y": "0.25 m"}, ["1 in 300"]),
("circular_channel_section", "Partially full pipe section\npipe diameter (m): 1.2\nflow depth (m): 0.9", {"D": "1.2 m", "y": "0.9 m"}, []),
("critical_depth_circular", "Find the critical depth in a 1.5 m diameter culvert carrying 2 m3/s. The culvert is 40 m long.", {"D": "1.5 m", "Q": "2 m^3/s"}, ["40 m"]),
("critical_depth_circular", "critical depth circular D=0.8m Q=0.5m3/s", {"D": "0.8 m", "Q": "0.5 m^3/s"}, []),
("critical_depth_circular", "yc in a 600 mm pipe at 150 L/s?", {"D": "600 mm", "Q": "150 L/s"}, []),
("critical_depth_circular", "(a) A 1.2 m diameter culvert carries 1.0 m3/s. Find the critical depth. (b) What is it at a discharge of 1.8 m3/s?", {"D": "1.2 m", "Q": "1.0 m^3/s"}, ["1.8 m3/s"]),
("critical_depth_rectangular", "Critical depth for 12 m3/s in a 4 m wide rectangular channel; the normal depth is 1.6 m.", {"Q": "12 m^3/s", "b": "4 m"}, ["1.6 m"]),
("critical_depth_rectangular", "yc rect Q=3m3/s b=1.5m", {"Q": "3 m^3/s", "b": "1.5 m"}, []),
("critical_depth_rectangular", "A rectangular flume 0.6 m wide carries 0.09 m³/s. What is the critical depth, and is a flow depth of 0.2 m subcritical?", {"b": "0.6 m", "Q": "0.09 m^3/s"}, ["0.2 m"]),
("critical_depth_rectangular", "Rectangular channel\nwidth: 6 m\ndischarge: 20 cumecs\nCritical depth?", {"b": "6 m", "Q": "20 cumecs"}, []),
("critical_depth_trapezoidal", "critical depth: trap b 3m z 1.5, Q 10m3/s", {"b": "3 m", "z": 1.5, "Q": "10 m^3/s"}, []),
("critical_depth_trapezoidal", "A trapezoidal canal has a bottom width of 4 m, side slopes z = 1.5 and a top width of 9 m at bankfull. Find the critical depth for 25 m3/s.",
 {"b": "4 m", "z": 1.5, "Q": "25 m^3/s"}, ["9 m"]),
("critical_depth_trapezoidal", "critical depth trapezoidal: Q = 5 m3/s, bottom width = 2 m, side slope = 1, width at the top = 6 m", {"Q": "5 m^3/s", "b": "2 m", "z": 1}, ["6 m"]),
("critical_depth_trapezoidal", "Find yc for a trapezoidal channel carrying 18 m^3/s; bottom width 5 m, side slope 2 (horizontal) per 1 (vertical).", {"Q": "18 m^3/s", "b": "5 m", "z": 2}, []),
("gradually_varied_flow_length", "GVF length: rect b 3m, Q 6 m3/s, S0 0.0008, n 0.015, y1 1.8 m, y2 1.5 m", {"b": "3 m", "Q": "6 m^3/s", "S0": 0.0008, "n": 0.015, "y1": "1.8 m", "y2": "1.5 m"}, []),
("gradually_varied_flow_length", "A 5 m wide rectangular channel (n = 0.02, S0 = 0.0005) carries 15 m3/s. Behind a weir the first depth is 3 m; how far is the section where the second depth is 2.5 m? The normal depth is about 2.4 m.",
 {"b": "5 m", "n": 0.02, "S0": 0.0005, "Q": "15 m^3/s", "y1": "3 m", "y2": "2.5 m"}, ["2.4 m"]),
("gradually_varied_flow_length", "Backwater curve length\ndischarge (m3/s): 8\nwidth (m): 4\nbed slope: 0.001\nManning n: 0.014\ndepth at section 1 (m): 2.2\ndepth at section 2 (m): 1.9",
 {"Q": "8 m^3/s", "b": "4 m", "S0": 0.001, "n": 0.014, "y1": "2.2 m", "y2": "1.9 m"}, []),
("gradually_varied_flow_length", "Water surface profile length: Q = 20 m3/s, b = 6 m, S0 = 0.0004, n = 0.018, y1 = 3.2 m, y2 = 2.8 m; the critical depth is 1.04 m.",
 {"Q": "20 m^3/s", "b": "6 m", "S0": 0.0004, "n": 0.018, "y1": "3.2 m", "y2": "2.8 m"}, ["1.04 m"]),
("hydraulic_jump_rectangular", "A hydraulic jump occurs in a 4 m wide rectangular channel carrying 12 m3/s; the depth before the jump is 0.5 m. Find the sequent depth and the energy loss.",
 {"b": "4 m", "Q": "12 m^3/s", "y1": "0.5 m"}, []),
("hydraulic_jump_rectangular", "Below a sluice gate with an opening of 0.5 m, the upstream depth of the jump is 0.3 m in a 2 m wide channel carrying 4 m3/s. Find the sequent depth.",
 {"y1": "0.3 m", "b": "2 m", "Q": "4 m^3/s"}, ["0.5 m"]),
("hydraulic_jump_rectangular", "hyd jump Q=18 m3/s b=3 m y1=0.6 m", {"Q": "18 m^3/s", "b": "3 m", "y1": "0.6 m"}, []),
("hydraulic_jump_rectangular", "(a) A 5 m wide stilling basin receives 25 m3/s with an upstream depth of 0.45 m. Compute the sequent depth. (b) The tailwater depth is 3.1 m; will the jump stay in the basin?",
 {"b": "5 m", "Q": "25 m^3/s", "y1": "0.45 m"}, ["3.1 m"]),
("manning_from_chezy", "Manning n from Chezy C = 48 m^(1/2)/s and R = 0.7 m", {"C": "48 m^(1/2)/s", "R": "0.7 m"}, []),
("manning_from_chezy", "we measured a Chezy coefficient of 55 m^0.5/s in a canal with hydraulic radius 1.6 m and velocity 1.2 m/s. what n is that?", {"C": "55 m^0.5/s", "R": "1.6 m"}, ["1.2 m/s"]),
("manning_from_chezy", "Manning roughness from Chezy\nChezy C (m^0.5/s): 40\nhydraulic radius (m): 0.5", {"C": "40 m^0.5/s", "R": "0.5 m"}, []),
("manning_partially_full_pipe", "A 750 mm diameter sewer laid at 1 in 300 (n = 0.013) flows 0.5 m deep. Find the discharge.", {"D": "750 mm", "S": 0.0033333333333333335, "n": 0.013, "y": "0.5 m"}, []),
("manning_partially_full_pipe", "part full pipe flow D=0.45m y=0.2m S=0.004 n=0.012", {"D": "0.45 m", "y": "0.2 m", "S": 0.004, "n": 0.012}, []),
("manning_partially_full_pipe", "Storm drain: diameter 900 mm, length 120 m, slope 0.002, Manning n 0.015, flow depth 0.6 m. Discharge and velocity?", {"D": "900 mm", "S": 0.002, "n": 0.015, "y": "0.6 m"}, ["120 m"]),
("manning_partially_full_pipe", "hey what flow does a 300 mm pipe carry at a depth of 0.1 m if the slope is 1 % and n = 0.011?", {"D": "300 mm", "y": "0.1 m", "S": 0.01, "n": 0.011}, []),
("manning_rectangular_discharge", "Channel: rectangular, bottom width 3 m, flow depth 1.2 m, bed slope 0.001, Manning's n 0.015. Discharge?", {"b": "3 m", "y": "1.2 m", "S": 0.001, "n": 0.015}, []),
("manning_rectangular_discharge", "A rectangular concrete channel 2.5 m wide with 0.3 m of freeboard flows 1.0 m deep on a slope of 0.0005; n = 0.013. Find the discharge.",
 {"b": "2.5 m", "y": "1.0 m", "S": 0.0005, "n": 0.013}, ["0.3 m"]),
("manning_rectangular_discharge", "manning Q rect b=2m y=0.8m S=0.002 n=0.016", {"b": "2 m", "y": "0.8 m", "S": 0.002, "n": 0.016}, []),
("manning_rectangular_discharge", "(a) Find the uniform-flow discharge in a rectangular channel 4 m wide, 1.5 m deep, with a bed slope of 0.0004 and n = 0.02. (b) What depth would carry twice that flow?",
 {"b": "4 m", "y": "1.5 m", "S": 0.0004, "n": 0.02}, []),
("manning_trapezoidal_discharge", "A trapezoidal canal with a bottom width of 6 m and a side slope of 1.5 runs 2 m deep on a slope of 0.0002 with n = 0.025. What is the discharge?",
 {"b": "6 m", "z": 1.5, "y": "2 m", "S": 0.0002, "n": 0.025}, []),
("manning_trapezoidal_discharge", "Trapezoidal channel: bottom width 3 m, flow depth 1.2 m, side slope 2, bed slope 0.0008, n 0.022, top width 7.8 m, freeboard 0.5 m.",
 {"b": "3 m", "y": "1.2 m", "z": 2, "S": 0.0008, "n": 0.022}, ["7.8 m", "0.5 m"]),
("manning_trapezoidal_discharge", "trap Q: b 2 m y 0.9 m z 1 S 0.001 n 0.018", {"b": "2 m", "y": "0.9 m", "z": 1, "S": 0.001, "n": 0.018}, []),
("manning_trapezoidal_discharge", "Uniform flow in a trapezoidal channel\nbottom width (m): 5\nflow depth (m): 1.8\nside slope: 2\nbed slope: 0.0003\nManning n: 0.03",
 {"b": "5 m", "y": "1.8 m", "z": 2, "S": 0.0003, "n": 0.03}, []),
("manning_velocity", "Manning velocity for R = 0.5 m, S = 0.002 and n = 0.013; the pipe has a diameter of 2 m and runs full.", {"R": "0.5 m", "S": 0.002, "n": 0.013}, ["2 m"]),
("manning_velocity", "whats the manning velocity if the hydraulic radius is 0.35 m, slope 0.5 % and n 0.016", {"R": "0.35 m", "S": 0.005, "n": 0.016}, []),
("manning_velocity", "V by Manning: R=1.4m S=0.0003 n=0.025", {"R": "1.4 m", "S": 0.0003, "n": 0.025}, []),
("manning_velocity", "Mean velocity from Manning - hydraulic radius: 0.9 m; channel slope: 0.0012; roughness n: 0.02; flow area: 6 m^2.", {"R": "0.9 m", "S": 0.0012, "n": 0.02}, ["6 m^2"]),
("normal_depth_rectangular", "A 3 m wide rectangular channel with n = 0.015 and S = 0.0009 carries 7 m3/s. Find the normal depth; the critical depth is 0.82 m.", {"b": "3 m", "n": 0.015, "S": 0.0009, "Q": "7 m^3/s"}, ["0.82 m"]),
("normal_depth_rectangular", "yn rect Q=10 m3/s b=4 m S=0.0005 n=0.015", {"Q": "10 m^3/s", "b": "4 m", "S": 0.0005, "n": 0.015}, []),
("normal_depth_rectangular", "Channel: rectangular, lined\nWidth: 2 m\nDesign flow: 3 m3/s\nBed slope: 1 in 1000\nManning n: 0.013\nLength: 800 m\nNormal depth?", {"b": "2 m", "Q": "3 m^3/s", "S": 0.001, "n": 0.013}, ["800 m"]),
("normal_depth_trapezoidal", "Find the normal depth in a trapezoidal channel: Q = 30 m3/s, b = 6 m, z = 2, S = 0.0003, n = 0.022.", {"Q": "30 m^3/s", "b": "6 m", "z": 2, "S": 0.0003, "n": 0.022}, []),
("normal_depth_trapezoidal", "A lined trapezoidal channel 1.5 km long (bottom width 2.5 m, side slope 1.5, slope 0.0006, n = 0.016) must carry 9 m3/s. What is the normal depth?",
 {"b": "2.5 m", "z": 1.5, "S": 0.0006, "n": 0.016, "Q": "9 m^3/s"}, ["1.5 km"]),
("normal_depth_trapezoidal", "normal depth trap\nQ (m3/s): 12\nb (m): 4\nz: 1\nS: 0.0008\nn: 0.02", {"Q": "12 m^3/s", "b": "4 m", "z": 1, "S": 0.0008, "n": 0.02}, []),
("normal_depth_trapezoidal", "(a) Determine the normal depth for 20 m3/s in a trapezoidal channel with a 5 m bottom width, side slope 2, bed slope 0.0004 and n = 0.025. (b) Find it again for a discharge of 35 m3/s.",
 {"Q": "20 m^3/s", "b": "5 m", "z": 2, "S": 0.0004, "n": 0.025}, ["35 m3/s"]),
("orifice_discharge", "A 100 mm orifice in the side of a tank discharges under a head of 2.2 m (Cd = 0.62). The tank is 3 m in diameter.", {"d": "100 mm", "h": "2.2 m", "Cd": 0.62}, ["3 m"]),
("orifice_discharge", "orifice Q: Cd 0.6, d 40 mm, h 1.2 m", {"Cd": 0.6, "d": "40 mm", "h": "1.2 m"}, []),
("orifice_discharge", "orifice d=25mm, head above the centre 1.5 m, Cd=0.61; the orifice centre is 0.5 m above the tank floor", {"d": "25 mm", "h": "1.5 m", "Cd": 0.61}, ["0.5 m"]),
("orifice_discharge", "Small orifice\ndiameter: 60 mm\nhead: 4 m\ndischarge coefficient: 0.63", {"d": "60 mm", "h": "4 m", "Cd": 0.63}, []),
("rectangular_channel_section", "rect section b 2.5m y 0.9m - hydraulic radius", {"b": "2.5 m", "y": "0.9 m"}, []),
("rectangular_channel_section", "A rectangular channel 3.5 m wide has 0.4 m of freeboard and flows 1.6 m deep. Find the area, wetted perimeter and hydraulic radius.", {"b": "3.5 m", "y": "1.6 m"}, ["0.4 m"]),
("rectangular_channel_section", "(a) Find the hydraulic radius of a rectangular channel 2 m wide flowing 0.5 m deep. (b) What depth gives the best hydraulic section?", {"b": "2 m", "y": "0.5 m"}, []),
("rectangular_channel_section", "Rectangular channel geometry\nbottom width: 6 m\nflow depth: 2.2 m\nbed slope: 0.001", {"b": "6 m", "y": "2.2 m"}, ["0.001"]),
("rectangular_weir_discharge", "A sharp-crested rectangular weir with a crest length of 2.5 m and 2 end contractions is set in a 4 m wide channel; the head is 0.4 m and Cd = 0.61.",
 {"b": "2.5 m", "contractions": 2, "H": "0.4 m", "Cd": 0.61}, ["4 m"]),
("rectangular_weir_discharge", "Sharp crested weir: Cd 0.6, head 0.25 m, take the crest length as 1.5 m on each side of the centre pier.", {"Cd": 0.6, "H": "0.25 m"}, ["1.5 m"]),
("rectangular_weir_discharge", "rect weir Cd=0.62 b=1.2m H=0.18m", {"Cd": 0.62, "b": "1.2 m", "H": "0.18 m"}, []),
("rectangular_weir_discharge", "Rectangular weir discharge with Cd = 0.62 and head = 0.3 m, fed by a 30 m long pipe.", {"Cd": 0.62, "H": "0.3 m"}, ["30 m"]),
("trapezoidal_channel_section", "trap section b 3m z 1.5 y 1.0m", {"b": "3 m", "z": 1.5, "y": "1.0 m"}, []),
("trapezoidal_channel_section", "Trapezoidal channel: bottom width 2.5 m, depth 1.2 m, side slope 2, width at the top = 7.3 m (as a check).", {"b": "2.5 m", "y": "1.2 m", "z": 2}, ["7.3 m"]),
("trapezoidal_channel_section", "hey can you get me the wetted perimeter of a trapezoidal ditch: bottom 1 m wide, 0.6 m deep, side slopes z = 1?", {"b": "1 m", "y": "0.6 m", "z": 1}, []),
("trapezoidal_channel_section", "(a) A trapezoidal channel has a bottom width of 4 m, side slope 1.5 and a flow depth of 2 m. Compute A, P and R. (b) Repeat for a flow depth of 2.5 m.",
 {"b": "4 m", "z": 1.5, "y": "2 m"}, ["2.5 m"]),
("v_notch_weir_discharge", "A 90° V-notch weir measures a head of 0.18 m; Cd = 0.59. What is the discharge?", {"theta": 90, "H": "0.18 m", "Cd": 0.59}, []),
("v_notch_weir_discharge", "Triangular weir: notch angle 60°, head above the vertex 0.25 m, Cd 0.58, approach channel 1 m wide.", {"theta": 60, "H": "0.25 m", "Cd": 0.58}, ["1 m"]),
("v_notch_weir_discharge", "v notch theta=45 H=0.3m Cd=0.6", {"theta": 45, "H": "0.3 m", "Cd": 0.6}, []),
("v_notch_weir_discharge", "(a) A V-notch weir with a notch angle of 90° and Cd = 0.6 runs under a head of 0.2 m. Find the discharge. (b) What head would pass 40 L/s?", {"theta": 90, "Cd": 0.6, "H": "0.2 m"}, ["40 L/s"]),
]
QUESTIONS += [
# ---- pipes
("hardy_cross_network", "Hardy Cross network\npipes: 1-2, 2-3, 3-4, 4-1\nlengths (m): 400, 300, 400, 300\ndiameters (mm): 250, 200, 200, 250\nC: 120, 120, 120, 120\ndemands (m3/s): 0, 0.02, 0.03, 0.02",
 {"pipes": "1-2, 2-3, 3-4, 4-1", "L": [400, 300, 400, 300], "D": [250, 200, 200, 250], "C": [120, 120, 120, 120], "demands": [0, 0.02, 0.03, 0.02]}, []),
("hardy_cross_network", "Pipes 1-2, 2-3 and 3-1 have lengths of 500, 400 and 600 m, diameters of 300, 200 and 250 mm and Hazen-Williams C of 130, 120 and 110 respectively; the node demands are 0, 0.04 and 0.03 m3/s. Balance the flows by Hardy Cross.",
 {"pipes": "1-2, 2-3, 3-1", "L": [500, 400, 600], "D": [300, 200, 250], "C": [130, 120, 110], "demands": [0, 0.04, 0.03]}, []),
("hardy_cross_network", "hardy cross: pipes=[1-2, 2-3, 3-1], L=[300,300,424], D=[200,150,150], C=[120,120,120], demands=[0,0.015,0.02]; the reservoir at node 1 is at 80 m",
 {"pipes": "1-2, 2-3, 3-1", "L": [300, 300, 424], "D": [200, 150, 150], "C": [120, 120, 120], "demands": [0, 0.015, 0.02]}, ["80 m"]),
("hazen_williams_flow", "What flow will a 300 mm main 2.5 km long carry if the available head loss is 15 m? C = 100. The pipe's wall thickness is 10 mm.", {"D": "300 mm", "L": "2.5 km", "hf": "15 m", "C": 100}, ["10 mm"]),
("hazen_williams_flow", "HW Q: hf=3m D=200mm L=800m C=130", {"hf": "3 m", "D": "200 mm", "L": "800 m", "C": 130}, []),
("hazen_williams_flow", "HW flow: pipe radius 0.2 m, pipe length 900 m, head loss 6 m, C 130", {"L": "900 m", "hf": "6 m", "C": 130}, ["0.2 m"]),
("hazen_williams_flow", "Pipe flow from head loss\ndiameter: 450 mm\nlength: 3.2 km\nfriction head loss: 9 m\nHazen-Williams C: 120\nstatic head: 25 m", {"D": "450 mm", "L": "3.2 km", "hf": "9 m", "C": 120}, ["25 m"]),
("hazen_williams_head_loss", "Find the head loss in a 1.2 km long, 250 mm diameter PVC pipe (C = 140) carrying 45 L/s.", {"L": "1.2 km", "D": "250 mm", "C": 140, "Q": "45 L/s"}, []),
("hazen_williams_head_loss", "Pumping main: Q = 0.12 m3/s, D = 400 mm, L = 2 km, C = 110, static lift 20 m. Friction head loss?", {"Q": "0.12 m^3/s", "D": "400 mm", "L": "2 km", "C": 110}, ["20 m"]),
("hazen_williams_head_loss", "hazen williams hf? 30 L/s through 150 mm pipe 500 m long, C=120", {"Q": "30 L/s", "D": "150 mm", "L": "500 m", "C": 120}, []),
("hazen_williams_head_loss", "(a) Water flows at 60 L/s through a 300 mm pipe 1.5 km long with C = 120. Find the head loss. (b) What is the head loss at 90 L/s?", {"Q": "60 L/s", "D": "300 mm", "L": "1.5 km", "C": 120}, ["90 L/s"]),
("parallel_pipes_hazen_williams", "A flow of 400 L/s divides between two parallel pipes with lengths of [1000, 800] m, diameters of [350, 300] mm and C values of [120, 110]. Find the flow in each pipe.",
 {"Q": "400 L/s", "L": [1000, 800], "D": [350, 300], "C": [120, 110]}, []),
("parallel_pipes_hazen_williams", "parallel pipes Q=0.2 m3/s L=[600,900] D=[250,300] C=[130,120]", {"Q": "0.2 m^3/s", "L": [600, 900], "D": [250, 300], "C": [130, 120]}, []),
("parallel_pipes_hazen_williams", "Three pipes in parallel have lengths 500, 700 and 900 m, diameters 200, 250 and 300 mm and C values 130, 120 and 110 respectively; the total flow is 0.25 m3/s. How does it divide?",
 {"L": [500, 700, 900], "D": [200, 250, 300], "C": [130, 120, 110], "Q": "0.25 m^3/s"}, []),
("parallel_pipes_hazen_williams", "Parallel pipes\ntotal flow: 150 L/s\nlengths (m): 400, 400\ndiameters (mm): 200, 250\nC: 120, 120\nthe junctions are 350 m apart", {"Q": "150 L/s", "L": [400, 400], "D": [200, 250], "C": [120, 120]}, ["350 m"]),
("three_reservoir_problem", "Three reservoir problem\nlevels (m): 150, 120, 80\nlengths (m): 2000, 1500, 2500\ndiameters (mm): 400, 300, 350\nC: 120, 120, 110",
 {"z": [150, 120, 80], "L": [2000, 1500, 2500], "D": [400, 300, 350], "C": [120, 120, 110]}, []),
("three_reservoir_problem", "Three reservoirs with water levels of [100, 85, 60] m are joined at a junction by pipes with lengths [1200, 900, 1500] m, diameters [300, 250, 250] mm and C = [130, 130, 130]. The junction is at elevation 70 m. Find the flows.",
 {"z": [100, 85, 60], "L": [1200, 900, 1500], "D": [300, 250, 250], "C": [130, 130, 130]}, ["70 m"]),
("three_reservoir_problem", "three reservoirs z=[200,170,140] L=[3000,2500,2000] D=[500,400,400] C=[110,110,110]", {"z": [200, 170, 140], "L": [3000, 2500, 2000], "D": [500, 400, 400], "C": [110, 110, 110]}, []),
]
QUESTIONS += [
# ---- soil mechanics
("coefficient_of_consolidation", "(a) A clay specimen 20 mm thick, drained top and bottom, reaches 50% consolidation in 12 min. Find the coefficient of consolidation. (b) How long would 90% consolidation take?",
 {"U": 0.5, "t": "12 min"}, ["20 mm", "90%"]),
("coefficient_of_consolidation", "Oedometer test: the drainage path is 9.5 mm and 90 % consolidation took 30 min. Coefficient of consolidation?", {"Hdr": "9.5 mm", "U": 0.9, "t": "30 min"}, []),
("coefficient_of_consolidation", "cv: Hdr=12mm t=8min U=50%", {"Hdr": "12 mm", "t": "8 min", "U": 0.5}, []),
("coefficient_of_consolidation", "cv from t50\ndrainage path length: 8 mm\ntime: 5.5 min\ndegree of consolidation: 50 %\ninitial void ratio: 0.9", {"Hdr": "8 mm", "t": "5.5 min", "U": 0.5}, ["0.9"]),
("consolidation_settlement_nc", "A 6 m thick normally consolidated clay layer lies under 3 m of sand with a unit weight of 18 kN/m3. At the middle of the clay the initial effective stress is 85 kPa and a fill adds 60 kPa. Cc = 0.3, e0 = 0.95. Find the primary consolidation settlement.",
 {"H": "6 m", "s0": "85 kPa", "ds": "60 kPa", "Cc": 0.3, "e0": 0.95}, ["3 m", "18 kN/m3"]),
("consolidation_settlement_nc", "NC clay Sc: Cc=0.25 e0=0.8 H=3m s0=60kPa ds=45kPa", {"Cc": 0.25, "e0": 0.8, "H": "3 m", "s0": "60 kPa", "ds": "45 kPa"}, []),
("consolidation_settlement_nc", "Primary consolidation settlement\nclay layer thickness: 8 m\ncompression index: 0.42\ninitial void ratio: 1.15\ninitial effective stress at mid-depth: 110 kPa\nstress increase at mid-depth: 70 kPa\nswelling index: 0.05",
 {"H": "8 m", "Cc": 0.42, "e0": 1.15, "s0": "110 kPa", "ds": "70 kPa"}, ["0.05"]),
("consolidation_settlement_nc", "(a) A normally consolidated clay 4 m thick (Cc = 0.32, e0 = 0.92) has an initial effective stress of 80 kPa at mid-depth. Find the settlement for a stress increase of 40 kPa. (b) And for a stress increase of 100 kPa?",
 {"H": "4 m", "Cc": 0.32, "e0": 0.92, "s0": "80 kPa", "ds": "40 kPa"}, ["100 kPa"]),
("consolidation_settlement_oc", "Overconsolidated clay: Cc = 0.35, Cs = 0.06, e0 = 0.85, H = 4 m, s0 = 75 kPa, sp = 150 kPa, ds = 100 kPa; OCR = 2.", {"Cc": 0.35, "Cs": 0.06, "e0": 0.85, "H": "4 m", "s0": "75 kPa", "sp": "150 kPa", "ds": "100 kPa"}, ["2"]),
("consolidation_settlement_oc", "A 5 m layer of overconsolidated clay has a compression index of 0.4, a swelling index of 0.07 and an initial void ratio of 1.0. The initial effective stress at mid-depth is 100 kPa and the preconsolidation stress 180 kPa. Find the settlement under a stress increase of 120 kPa.",
 {"H": "5 m", "Cc": 0.4, "Cs": 0.07, "e0": 1.0, "s0": "100 kPa", "sp": "180 kPa", "ds": "120 kPa"}, []),
("consolidation_settlement_oc", "OC settlement Cc=0.3 Cs=0.05 e0=0.9 H=6m s0=60kPa sp=90kPa ds=50kPa", {"Cc": 0.3, "Cs": 0.05, "e0": 0.9, "H": "6 m", "s0": "60 kPa", "sp": "90 kPa", "ds": "50 kPa"}, []),
("consolidation_time", "How long will a 6 m clay layer drained on both faces, with a drainage path of 3 m, take to reach 90% consolidation if cv = 1.8 m2/yr?", {"Hdr": "3 m", "U": 0.9, "cv": "1.8 m^2/yr"}, ["6 m"]),
("consolidation_time", "time for 60% consolidation? cv 4 m2/yr, drainage path 2 m", {"U": 0.6, "cv": "4 m^2/yr", "Hdr": "2 m"}, []),
("consolidation_time", "consolidation time cv=0.8 m2/yr Hdr=5 m U=50%", {"cv": "0.8 m^2/yr", "Hdr": "5 m", "U": 0.5}, []),
("consolidation_time", "Time to reach a degree of consolidation\ncoefficient of consolidation: 2.5 m2/yr\ndrainage path: 4 m\ndegree of consolidation: 75 %\nfinal settlement: 200 mm", {"cv": "2.5 m^2/yr", "Hdr": "4 m", "U": 0.75}, ["200 mm"]),
("degree_of_consolidation", "A clay layer with cv = 2 m2/yr drains to one face, so its drainage path is 4 m. What degree of consolidation is reached 1.5 yr after loading? The final settlement is 180 mm.",
 {"cv": "2 m^2/yr", "Hdr": "4 m", "t": "1.5 yr", "Sc": "180 mm"}, []),
("degree_of_consolidation", "degree of consolidation cv=3 m2/yr t=0.5 yr Hdr=2.5 m, clay 5 m thick", {"cv": "3 m^2/yr", "t": "0.5 yr", "Hdr": "2.5 m"}, ["5 m"]),
("degree_of_consolidation", "Average degree of consolidation: coefficient of consolidation 1.5 m^2/yr; time 2 yr; drainage path 3 m; clay thickness 6 m.", {"cv": "1.5 m^2/yr", "t": "2 yr", "Hdr": "3 m"}, ["6 m"]),
("degree_of_consolidation", "U after t = 0.75 yr with cv = 5 m2/yr and Hdr = 4 m?", {"t": "0.75 yr", "cv": "5 m^2/yr", "Hdr": "4 m"}, []),
("direct_shear_strength_parameters", "Three direct shear tests at normal stresses of 50, 100 and 200 kPa failed at shear stresses of 36, 61 and 112 kPa respectively. Find c and phi.",
 {"sigma": [50, 100, 200], "tau": [36, 61, 112]}, []),
("direct_shear_strength_parameters", "Direct shear test\nnormal stresses (kPa): 100, 200, 300\nshear stresses at failure (kPa): 82, 140, 199\nshear box: 60 mm square", {"sigma": [100, 200, 300], "tau": [82, 140, 199]}, ["60 mm"]),
("direct_shear_strength_parameters", "direct shear sigma=[40,80,160] tau=[30,52,95]", {"sigma": [40, 80, 160], "tau": [30, 52, 95]}, []),
("effective_stress_at_depth", "Soil profile: layer thicknesses [3, 6] m with unit weights [18, 20] kN/m3; the water table is at a depth of 2 m. Find the effective stress at a depth of 7 m.",
 {"H": [3, 6], "gam": [18, 20], "zw": "2 m", "z": "7 m"}, []),
("effective_stress_at_depth", "effective stress: thicknesses [2, 3, 4] m, unit weights [17, 19, 20] kN/m3, water table depth 1.5 m, depth of the point 8 m", {"H": [2, 3, 4], "gam": [17, 19, 20], "zw": "1.5 m", "z": "8 m"}, []),
("effective_stress_at_depth", "Layer thicknesses: 4, 5 m\nUnit weights: 18.5, 19.5 kN/m3\nDry unit weight of the sand above the water table: 16 kN/m3\nWater table depth: 4 m\nDepth: 9 m\nEffective vertical stress?",
 {"H": [4, 5], "gam": [18.5, 19.5], "zw": "4 m", "z": "9 m"}, ["16 kN/m3"]),
("effective_stress_at_depth", "(a) Layers of thickness [2, 4] m have unit weights of [17, 20] kN/m3 and the water table depth is 2 m. Find the effective stress at a depth of 6 m. (b) What if the water table rose to the surface?",
 {"H": [2, 4], "gam": [17, 20], "zw": "2 m", "z": "6 m"}, []),
("excess_pore_pressure_isochrone", "A 6 m clay layer drained at top and bottom (drainage path 3 m, cv = 2.5 m2/yr) is loaded so that the initial excess pore pressure is 90 kPa. What is the excess pore pressure 1.5 m below the top drainage face after 0.5 yr?",
 {"Hdr": "3 m", "cv": "2.5 m^2/yr", "u0": "90 kPa", "z": "1.5 m", "t": "0.5 yr"}, ["6 m"]),
("excess_pore_pressure_isochrone", "excess pore pressure u0=60 kPa cv=1 m2/yr t=2 yr Hdr=4 m z=2 m", {"u0": "60 kPa", "cv": "1 m^2/yr", "t": "2 yr", "Hdr": "4 m", "z": "2 m"}, []),
("excess_pore_pressure_isochrone", "Isochrone point\ninitial excess pore pressure: 150 kPa\ncoefficient of consolidation: 3 m2/yr\ntime: 1 yr\ndrainage path: 5 m\ndepth below the top drainage face: 5 m\nclay unit weight: 17 kN/m3",
 {"u0": "150 kPa", "cv": "3 m^2/yr", "t": "1 yr", "Hdr": "5 m", "z": "5 m"}, ["17 kN/m3"]),
("grain_size_coefficients", "sieve sizes (mm): 9.5, 4.75, 2.36, 1.18, 0.6, 0.3, 0.15, 0.075\npercent passing: 100, 92, 78, 60, 41, 22, 9, 4\nFind D10, D30, D60, Cu and Cc.",
 {"sizes": [9.5, 4.75, 2.36, 1.18, 0.6, 0.3, 0.15, 0.075], "passing": [100, 92, 78, 60, 41, 22, 9, 4]}, []),
("grain_size_coefficients", "The sieves of sizes 4.75, 2, 0.85, 0.425, 0.15 and 0.075 mm passed 98, 85, 62, 38, 15 and 5 % respectively. Cu and Cc?",
 {"sizes": [4.75, 2, 0.85, 0.425, 0.15, 0.075], "passing": [98, 85, 62, 38, 15, 5]}, []),
("grain_size_coefficients", "Sieve analysis of a 500 g sample: sizes = [2, 1, 0.5, 0.25, 0.1, 0.075] mm, percent passing = [100, 88, 64, 35, 12, 6].", {"sizes": [2, 1, 0.5, 0.25, 0.1, 0.075], "passing": [100, 88, 64, 35, 12, 6]}, ["500 g"]),
("infinite_slope_factor_of_safety", "A long slope at 25° has a slip surface 3 m deep parallel to the ground. c' = 6 kPa, phi' = 30°, gamma = 19 kN/m3, and the water table is at the ground surface (m = 1). Factor of safety?",
 {"beta": 25, "z": "3 m", "c": "6 kPa", "phi": 30, "gam": "19 kN/m^3", "m": 1}, []),
("infinite_slope_factor_of_safety", "infinite slope: beta=30 deg, z=2.5 m, c=0 kPa, phi=38 deg, gam=18 kN/m3; slope length 40 m", {"beta": 30, "z": "2.5 m", "c": "0 kPa", "phi": 38, "gam": "18 kN/m^3"}, ["40 m"]),
("infinite_slope_factor_of_safety", "is a 20 degree natural slope safe? cohesion 4 kPa, friction angle 26 degrees, unit weight 18.5 kN/m3, slip plane depth 2 m, dry", {"beta": 20, "c": "4 kPa", "phi": 26, "gam": "18.5 kN/m^3", "z": "2 m"}, []),
("infinite_slope_factor_of_safety", "Infinite slope stability - slope angle: 28°; depth of the slip plane: 4 m; cohesion: 10 kPa; friction angle: 32°; unit weight: 20 kN/m^3; water table height ratio m: 0.6; rainfall 80 mm.",
 {"beta": 28, "z": "4 m", "c": "10 kPa", "phi": 32, "gam": "20 kN/m^3", "m": 0.6}, ["80 mm"]),
("liquid_limit_flow_curve", "Casagrande tests: 35, 27, 20 and 14 blows at water contents of 38.5, 40.6, 42.8 and 45.5 % respectively; the plastic limit is 22 %.",
 {"blows": [35, 27, 20, 14], "w": [38.5, 40.6, 42.8, 45.5], "PL": 22}, []),
("liquid_limit_flow_curve", "Cup tests gave blows = [16, 23, 31, 40] and water contents = [52.1, 49.8, 47.6, 45.9] %; the plastic limit = 0.5 LL.", {"blows": [16, 23, 31, 40], "w": [52.1, 49.8, 47.6, 45.9]}, ["0.5 LL"]),
("liquid_limit_flow_curve", "Liquid limit flow curve\nnumber of blows: 12, 19, 26, 34\nwater contents (%): 61, 57.5, 55, 52.8", {"blows": [12, 19, 26, 34], "w": [61, 57.5, 55, 52.8]}, []),
("mohr_coulomb_failure_stress", "A drained triaxial test on sand with c = 0 kPa and phi = 36° is run at a confining stress of 150 kPa. What major principal stress will fail it?", {"c": "0 kPa", "phi": 36, "s3": "150 kPa"}, []),
("mohr_coulomb_failure_stress", "Mohr-Coulomb: confining stress 200 kPa, cohesion 12 kPa, friction angle 26 deg, pore pressure at failure 40 kPa. Major principal stress at failure?", {"s3": "200 kPa", "c": "12 kPa", "phi": 26}, ["40 kPa"]),
("mohr_coulomb_failure_stress", "s1 at failure? s3=80kPa c=25kPa phi=20", {"s3": "80 kPa", "c": "25 kPa", "phi": 20}, []),
("plasticity_liquidity_index", "A clay's plastic limit is 0.5 LL, its liquid limit 48 % and its natural water content 30 %. Find the plasticity and liquidity indices.", {"LL": 48, "w": 30}, ["0.5 LL"]),
("plasticity_liquidity_index", "PI and LI: LL=62 PL=28 w=45", {"LL": 62, "PL": 28, "w": 45}, []),
("plasticity_liquidity_index", "Atterberg limits of a silty clay: liquid limit 38 %, plastic limit 19 %, shrinkage limit 12 %; natural water content 24 %. Consistency?", {"LL": 38, "PL": 19, "w": 24}, ["12 %"]),
("plasticity_liquidity_index", "what's the plasticity index if the liquid limit is 55 and the plastic limit 25?", {"LL": 55, "PL": 25}, []),
("proctor_compaction_optimum", "Standard Proctor test\nwater contents (%): 9, 11, 13, 15, 17\ndry densities (Mg/m3): 1.71, 1.80, 1.84, 1.81, 1.74\nspecific gravity: 2.7\nmould volume: 944 cm3",
 {"w": [9, 11, 13, 15, 17], "rho_d": [1.71, 1.80, 1.84, 1.81, 1.74], "Gs": 2.7}, ["944 cm3"]),
("proctor_compaction_optimum", "Dry densities of 1.62, 1.70, 1.74, 1.72 and 1.66 Mg/m3 were obtained at water contents of 12, 14, 16, 18 and 20 % respectively. Find the optimum water content.",
 {"rho_d": [1.62, 1.70, 1.74, 1.72, 1.66], "w": [12, 14, 16, 18, 20]}, []),
("proctor_compaction_optimum", "proctor w=[6,8,10,12,14] rho_d=[1.88,1.96,2.01,1.98,1.92] Gs=2.65", {"w": [6, 8, 10, 12, 14], "rho_d": [1.88, 1.96, 2.01, 1.98, 1.92], "Gs": 2.65}, []),
("relative_density_from_unit_weights", "A sand in place has a dry unit weight of 16.5 kN/m3 and a saturated unit weight of 20 kN/m3. Its minimum and maximum dry unit weights are 14.6 and 18.2 kN/m3. Find the relative density.",
 {"gd": "16.5 kN/m^3", "gd_min": "14.6 kN/m^3", "gd_max": "18.2 kN/m^3"}, ["20 kN/m3"]),
("relative_density_from_unit_weights", "Dr: gd=17 kN/m3 gd_min=15 kN/m3 gd_max=18.5 kN/m3", {"gd": "17 kN/m^3", "gd_min": "15 kN/m^3", "gd_max": "18.5 kN/m^3"}, []),
("relative_density_from_unit_weights", "Density index\nin-place dry unit weight: 15.8 kN/m3\nminimum dry unit weight: 14.2 kN/m3\nmaximum dry unit weight: 17.6 kN/m3", {"gd": "15.8 kN/m^3", "gd_min": "14.2 kN/m^3", "gd_max": "17.6 kN/m^3"}, []),
("secondary_compression_settlement", "Secondary compression: Ca = 0.02, H = 5 m, ep = 1.1, end of primary t1 = 1 yr, and the later time is 20 yr after the end of primary.", {"Ca": 0.02, "H": "5 m", "ep": 1.1, "t1": "1 yr"}, ["20 yr"]),
("secondary_compression_settlement", "Primary consolidation of a 5 m clay layer ends after 1.5 yr, when the void ratio is 1.05. With a secondary compression index of 0.018, estimate the secondary compression settlement up to a later time of 30 yr.",
 {"H": "5 m", "t1": "1.5 yr", "ep": 1.05, "Ca": 0.018, "t2": "30 yr"}, []),
("secondary_compression_settlement", "creep settlement Ca=0.01 H=8m ep=0.9 t1=2yr t2=50yr", {"Ca": 0.01, "H": "8 m", "ep": 0.9, "t1": "2 yr", "t2": "50 yr"}, []),
("secondary_compression_settlement", "Secondary compression settlement - C_alpha: 0.025; layer thickness: 3 m; void ratio at the end of primary: 1.3; compression index: 0.4; end of primary: 0.8 yr; later time: 15 yr.",
 {"Ca": 0.025, "H": "3 m", "ep": 1.3, "t1": "0.8 yr", "t2": "15 yr"}, ["0.4"]),
("soil_phase_from_lab_masses", "A core cutter sample with a volume of 1000 cm3 has a wet mass of 1950 g and an oven-dry mass of 1700 g; Gs = 2.68. The cutter itself weighs 1200 g.",
 {"V": "1000 cm^3", "M": "1950 g", "Md": "1700 g", "Gs": 2.68}, ["1200 g"]),
("soil_phase_from_lab_masses", "weighed sample M=520g Md=440g V=280cm3 Gs=2.7", {"M": "520 g", "Md": "440 g", "V": "280 cm^3", "Gs": 2.7}, []),
("soil_phase_from_lab_masses", "hi! my sample: wet mass 2.05 kg, dry mass 1.74 kg, volume 0.001 m3, specific gravity 2.66. void ratio and saturation please", {"M": "2.05 kg", "Md": "1.74 kg", "V": "0.001 m^3", "Gs": 2.66}, []),
("soil_phase_relations", "A soil has a void ratio of 0.75, a water content of 22 % and Gs = 2.7. Find the dry and saturated unit weights.", {"e": 0.75, "w": 0.22, "Gs": 2.7}, []),
("soil_phase_relations", "phase relations: Gs 2.65, e 0.6, w 15 %, porosity 0.375", {"Gs": 2.65, "e": 0.6, "w": 0.15}, ["0.375"]),
("soil_phase_relations", "Soil phase relations\nspecific gravity: 2.72\nvoid ratio: 0.9\nwater content: 30 %\nsample mass: 150 g", {"Gs": 2.72, "e": 0.9, "w": 0.3}, ["150 g"]),
("thick_clay_layer_settlement", "thick clay: H = 12 m, effective stress at the top 60 kPa, saturated unit weight = 18.5 kN/m^3, stress increase 90 kPa, Cc 0.4, e0 1.0",
 {"H": "12 m", "s_top": "60 kPa", "ds": "90 kPa", "Cc": 0.4, "e0": 1.0}, ["18.5 kN/m^3"]),
("thick_clay_layer_settlement", "A 15 m thick clay (saturated unit weight 18 kN/m3, submerged unit weight 8.2 kN/m3) has an effective stress of 45 kPa at its top. Cc = 0.5, e0 = 1.3. A wide fill adds 110 kPa. Integrate the settlement over the depth.",
 {"H": "15 m", "gsub": "8.2 kN/m^3", "s_top": "45 kPa", "Cc": 0.5, "e0": 1.3, "ds": "110 kPa"}, ["18 kN/m3"]),
("thick_clay_layer_settlement", "Thick clay layer settlement\nthickness: 10 m\ntop effective stress: 40 kPa\nsubmerged unit weight: 9 kN/m3\nstress increase: 80 kPa\ncompression index: 0.35\ninitial void ratio: 0.95",
 {"H": "10 m", "s_top": "40 kPa", "gsub": "9 kN/m^3", "ds": "80 kPa", "Cc": 0.35, "e0": 0.95}, []),
("triaxial_strength_parameters", "Three CD triaxial tests at cell pressures of 100, 200 and 400 kPa failed at major principal stresses of 310, 560 and 1060 kPa respectively. Find c and phi.",
 {"s3": [100, 200, 400], "s1": [310, 560, 1060]}, []),
("triaxial_strength_parameters", "Triaxial tests on 38 mm specimens\nconfining stresses (kPa): 50, 150, 250\nmajor principal stresses (kPa): 190, 460, 730", {"s3": [50, 150, 250], "s1": [190, 460, 730]}, ["38 mm"]),
("triaxial_strength_parameters", "triaxial s3=[60,120,240] s1=[220,390,730]", {"s3": [60, 120, 240], "s1": [220, 390, 730]}, []),
]
QUESTIONS += [
# ---- surveying
("area_from_offsets", "Offsets of 0, 2.8, 4.1, 3.9, 2.2 and 0 m were taken at 15 m intervals from a chain line. Find the area.", {"offsets": [0, 2.8, 4.1, 3.9, 2.2, 0], "d": "15 m"}, []),
("area_from_offsets", "Area by offsets\noffsets (m):\n1.2\n3.4\n4.0\n3.1\n1.8\ninterval: 10 m", {"offsets": [1.2, 3.4, 4.0, 3.1, 1.8], "d": "10 m"}, []),
("area_from_offsets", "Offsets [0, 5.2, 6.8, 7.1, 4.4] m at an interval of 20 m from an 80 m chain line; area by Simpson's rule?", {"offsets": [0, 5.2, 6.8, 7.1, 4.4], "d": "20 m"}, ["80 m"]),
("earthwork_volume_end_areas", "Cross-section areas of 24, 31, 40 and 35 m2 were measured at a spacing of 20 m. Find the earthwork volume.", {"areas": [24, 31, 40, 35], "d": "20 m"}, []),
("earthwork_volume_end_areas", "A road 10 m wide is cut through a hill. Section areas = [18.5, 26.0, 33.2, 21.4] m^2 at a spacing of 25 m. Volume by end areas?", {"areas": [18.5, 26.0, 33.2, 21.4], "d": "25 m"}, ["10 m"]),
("earthwork_volume_end_areas", "earthwork volume\nareas (m2):\n12\n20\n28\n22\n15\nspacing: 30 m", {"areas": [12, 20, 28, 22, 15], "d": "30 m"}, []),
("horizontal_circular_curve", "A simple circular curve of 400 m radius deflects through 28°. Find the tangent length and the curve length. The road is 7.3 m wide.", {"R": "400 m", "Delta": 28}, ["7.3 m"]),
("horizontal_circular_curve", "horizontal curve R=500m Delta=35 PI=1250m", {"R": "500 m", "Delta": 35, "PI": "1250 m"}, []),
("horizontal_circular_curve", "Horizontal curve for a design speed of 80 km/h: radius 300 m, deflection angle 42°, chainage of the intersection point 2875.5 m.", {"R": "300 m", "Delta": 42, "PI": "2875.5 m"}, ["80 km/h"]),
("levelling_rise_and_fall", "Levelling by rise and fall\nreadings (m): 1.62, 2.04, 1.35, 0.88, 1.97\nsights: BS, FS, BS, IS, FS\nreduced level of the benchmark: 100.00 m",
 {"readings": [1.62, 2.04, 1.35, 0.88, 1.97], "sights": "BS, FS, BS, IS, FS", "RL0": "100.00 m"}, []),
("levelling_rise_and_fall", "Starting from a benchmark of RL 45.250 m on the church step 150 m from the site, the staff readings were [1.205, 1.830, 2.410, 0.655, 1.125] with sight types [BS, IS, FS, BS, FS]. Reduce the levels by rise and fall.",
 {"RL0": "45.250 m", "readings": [1.205, 1.830, 2.410, 0.655, 1.125], "sights": "BS, IS, FS, BS, FS"}, ["150 m"]),
("levelling_rise_and_fall", "rise and fall readings=[2.1,1.6,0.9,2.4] sights=[BS,FS,BS,FS] RL0=50m", {"readings": [2.1, 1.6, 0.9, 2.4], "sights": "BS, FS, BS, FS", "RL0": "50 m"}, []),
("traverse_bowditch_adjustment", "A closed traverse has azimuths of 60, 150, 240 and 330 degrees and leg lengths of 200.10, 120.00, 199.90 and 120.05 m. Adjust it by Bowditch's rule starting from an easting of 2000 m and a northing of 3000 m.",
 {"az": [60, 150, 240, 330], "d": [200.10, 120.00, 199.90, 120.05], "E0": "2000 m", "N0": "3000 m"}, []),
("traverse_bowditch_adjustment", "Compass rule adjustment\nazimuths (deg): 0, 90, 180, 270\nleg lengths (m): 150.00, 100.02, 149.97, 100.00\ninstrument height: 1.5 m", {"az": [0, 90, 180, 270], "d": [150.00, 100.02, 149.97, 100.00]}, ["1.5 m"]),
("traverse_bowditch_adjustment", "bowditch az=[30,120,210,300] d=[80,60.05,79.96,60]", {"az": [30, 120, 210, 300], "d": [80, 60.05, 79.96, 60]}, []),
("vertical_parabolic_curve", "An entering grade of +3 % meets a leaving grade of -2 % at a PVI station of 1500 m with a PVI elevation of 120 m. The curve length is 200 m. What is the elevation at station 1450 m?",
 {"g1": 0.03, "g2": -0.02, "PVI": "1500 m", "elev_PVI": "120 m", "L": "200 m", "x": "1450 m"}, []),
("vertical_parabolic_curve", "vertical curve for a design speed of 100 km/h: g1=-1.5%, g2=2.5%, L=240 m, PVI=800 m, elev_PVI=55 m, x=760 m", {"g1": -0.015, "g2": 0.025, "L": "240 m", "PVI": "800 m", "elev_PVI": "55 m", "x": "760 m"}, ["100 km/h"]),
("vertical_parabolic_curve", "Vertical parabolic curve: entering grade 4 %, leaving grade -3 %, curve length 300 m, PVI station 2000 m, PVI elevation 150 m; the station wanted is 50 m before the PVI.",
 {"g1": 0.04, "g2": -0.03, "L": "300 m", "PVI": "2000 m", "elev_PVI": "150 m"}, ["50 m"]),
("vertical_parabolic_curve", "(a) A 200 m vertical curve joins grades of 2 % and -1 % at a PVI station of 600 m and a PVI elevation of 42 m. Find the elevation at station 580 m. (b) Where is the highest point?",
 {"L": "200 m", "g1": 0.02, "g2": -0.01, "PVI": "600 m", "elev_PVI": "42 m", "x": "580 m"}, []),
]
QUESTIONS += [
# ---- a fourth question for the capabilities above asked three times
("unit_hydrograph_derivation", "(a) Excess rainfall of [1, 2] cm produced direct runoff of [0, 12, 46, 58, 38, 17, 5, 0] m3/s. Derive the unit hydrograph. (b) Use it to find the peak flow from 3 cm of excess rainfall.",
 {"excess": [1, 2], "dro": [0, 12, 46, 58, 38, 17, 5, 0]}, ["3 cm"]),
("weibull_plotting_positions", "hey what are the return periods of 15, 22, 9, 30, 18 and 26 m3/s by weibull? (annual maxima from a 40 km2 catchment)", {"peaks": [15, 22, 9, 30, 18, 26]}, ["40 km2"]),
("manning_from_chezy", "(a) A channel with a hydraulic radius of 1.5 m has a Chezy C of 52 m^0.5/s. Find Manning's n. (b) What would C be for a hydraulic radius of 3 m with the same n?",
 {"R": "1.5 m", "C": "52 m^0.5/s"}, ["3 m"]),
("normal_depth_rectangular", "normal depth pls: rectangular channel 5 m wide, discharge 25 m3/s, bed slope 0.0002, n 0.02; the design freeboard is 0.5 m", {"b": "5 m", "Q": "25 m^3/s", "S": 0.0002, "n": 0.02}, ["0.5 m"]),
("hardy_cross_network", "Balance the network by Hardy Cross. (1) pipes: 1-2, 2-3, 3-4, 4-1 (2) lengths: 600, 500, 600, 500 m (3) diameters: 300, 250, 200, 250 mm (4) C: 110, 110, 110, 110 (5) demands: 0, 0.03, 0.04, 0.03 m3/s",
 {"pipes": "1-2, 2-3, 3-4, 4-1", "L": [600, 500, 600, 500], "D": [300, 250, 200, 250], "C": [110, 110, 110, 110], "demands": [0, 0.03, 0.04, 0.03]}, []),
("three_reservoir_problem", "Three reservoirs with levels of 90, 70 and 40 m feed a junction through pipes 800, 1000 and 1200 m long and 300, 250 and 200 mm in diameter, with C values of 120, 120 and 110 respectively. Find the junction head.",
 {"z": [90, 70, 40], "L": [800, 1000, 1200], "D": [300, 250, 200], "C": [120, 120, 110]}, []),
("consolidation_settlement_oc", "oc clay: Cc 0.38, Cs 0.07, e0 1.05, thickness 4.5 m, s0 = 70 kPa, sp = 130 kPa, ds = 90 kPa. the water table is 1 m below ground",
 {"Cc": 0.38, "Cs": 0.07, "e0": 1.05, "H": "4.5 m", "s0": "70 kPa", "sp": "130 kPa", "ds": "90 kPa"}, ["1 m"]),
("direct_shear_strength_parameters", "(a) A shear box test gave shear stresses at failure of 52, 88 and 160 kPa under normal stresses of 60, 120 and 240 kPa. Find c and phi. (b) Predict the shear strength at a normal stress of 300 kPa.",
 {"tau": [52, 88, 160], "sigma": [60, 120, 240]}, ["300 kPa"]),
("excess_pore_pressure_isochrone", "what's the excess pore pressure 1 m below the top drainage face after t = 0.2 yr, if u0 = 50 kPa, cv = 1.5 m2/yr and the drainage path is 2 m? the clay is 4 m thick.",
 {"z": "1 m", "t": "0.2 yr", "u0": "50 kPa", "cv": "1.5 m^2/yr", "Hdr": "2 m"}, ["4 m"]),
("grain_size_coefficients", "grain size sizes=[4.75,2,1,0.5,0.25,0.1] passing=[100,80,62,40,18,7]", {"sizes": [4.75, 2, 1, 0.5, 0.25, 0.1], "passing": [100, 80, 62, 40, 18, 7]}, []),
("liquid_limit_flow_curve", "(a) Cup tests at 10, 18, 27 and 36 blows gave water contents of 60.5, 56.8, 53.9 and 51.7 % respectively. Find the liquid limit. (b) If the natural water content is 45 %, what is the liquidity index?",
 {"blows": [10, 18, 27, 36], "w": [60.5, 56.8, 53.9, 51.7]}, ["45 %"]),
("mohr_coulomb_failure_stress", "Mohr-Coulomb failure\nconfining stress (kPa): 300\ncohesion (kPa): 10\nfriction angle (deg): 30\nsample height (mm): 76", {"s3": "300 kPa", "c": "10 kPa", "phi": 30}, ["76"]),
("proctor_compaction_optimum", "optimum moisture content? w 10 12 14 16 18 %, dry density 1.68 1.76 1.80 1.78 1.71 Mg/m3", {"w": [10, 12, 14, 16, 18], "rho_d": [1.68, 1.76, 1.80, 1.78, 1.71]}, []),
("relative_density_from_unit_weights", "(a) A sand fill has an in-place dry unit weight of 16.9 kN/m3; laboratory tests give a minimum dry unit weight of 14.8 kN/m3 and a maximum dry unit weight of 18.4 kN/m3. Find the relative density. (b) What dry unit weight would give a relative density of 70 %?",
 {"gd": "16.9 kN/m^3", "gd_min": "14.8 kN/m^3", "gd_max": "18.4 kN/m^3"}, ["70 %"]),
("soil_phase_from_lab_masses", "Sample: undisturbed tube sample\nwet mass: 412 g\ndry mass: 356 g\nvolume: 210 cm3\nspecific gravity: 2.69\ntube length: 150 mm", {"M": "412 g", "Md": "356 g", "V": "210 cm^3", "Gs": 2.69}, ["150 mm"]),
("soil_phase_relations", "(a) A soil has Gs = 2.68, e = 0.85 and w = 25 %. Find the degree of saturation. (b) What water content would saturate it?", {"Gs": 2.68, "e": 0.85, "w": 0.25}, []),
("thick_clay_layer_settlement", "settlement of a 20 m thick clay layer: top effective stress 80 kPa, submerged unit weight 8.5 kN/m3, Cc 0.55, e0 1.4, stress increase 150 kPa from a 40 m wide embankment",
 {"H": "20 m", "s_top": "80 kPa", "gsub": "8.5 kN/m^3", "Cc": 0.55, "e0": 1.4, "ds": "150 kPa"}, ["40 m"]),
("triaxial_strength_parameters", "c and phi from 3 triaxial tests? s3 = 100, 200, 300 kPa; s1 at failure = 290, 520, 750 kPa", {"s3": [100, 200, 300], "s1": [290, 520, 750]}, ["3"]),
("area_from_offsets", "offsets area: offsets=[2,3.5,4.2,3.8,2.6,1.9,0.5] d=12m", {"offsets": [2, 3.5, 4.2, 3.8, 2.6, 1.9, 0.5], "d": "12 m"}, []),
("earthwork_volume_end_areas", "(a) Cross-section areas of 40, 55, 62 and 48 m2 are taken at a spacing of 30 m. Find the volume by end areas. (b) And with a spacing of 25 m?", {"areas": [40, 55, 62, 48], "d": "30 m"}, ["25 m"]),
("horizontal_circular_curve", "Horizontal curve\nR (m) = 650\nDelta (deg) = 18\nPI (m) = 3400", {"R": "650 m", "Delta": 18, "PI": "3400 m"}, []),
("levelling_rise_and_fall", "hi, reduce these by rise and fall please. benchmark level 62.5 m. readings = [1.45, 2.10, 1.80, 0.95, 2.25], sight types = [BS, IS, FS, BS, FS]",
 {"RL0": "62.5 m", "readings": [1.45, 2.10, 1.80, 0.95, 2.25], "sights": "BS, IS, FS, BS, FS"}, []),
("traverse_bowditch_adjustment", "(a) Adjust the closed traverse with azimuths [90, 180, 270, 0] and leg lengths [120.05, 80.00, 119.96, 80.02] m by the compass rule. (b) What precision would legs measured to 5 mm give?",
 {"az": [90, 180, 270, 0], "d": [120.05, 80.00, 119.96, 80.02]}, ["5 mm"]),
]
# fmt: on


# [SECTION] Judging


def expected_outcome(stated, required):
    return "SOLVED" if required <= set(stated) else "NEEDS_INPUT"


def same(read, stated):
    """Whether a value a reply places is the stated one, both in SI (relative 1e-9)."""
    return same_value(read, to_si(stated))


def other_si(other):
    """The SI values of the `other` texts that carry a number and a unit the table knows."""
    out = []
    for text in other:
        value = to_si(text)
        if isinstance(value, float):
            out.append(value)
    return out


def judge(key, stated, other, reply, required):
    """A dict: on (the reply is on the capability), right, differ, unstated (symbols), whole, placed_all."""
    on = reply.get("capability") == key and isinstance(reply.get("inputs"), dict)
    inputs = reply["inputs"] if on else {}
    right = [s for s, v in inputs.items() if s in stated and same(v, stated[s])]
    differ = [s for s in inputs if s in stated and s not in right]
    unstated = [s for s in inputs if s not in stated]
    placed_all = on and not differ and not unstated and len(right) == len(stated)
    whole = placed_all and reply.get("outcome") == expected_outcome(stated, required)
    others = other_si(other)
    from_other = [s for s in differ + unstated if isinstance(to_si(inputs[s]), float)
                  and any(abs(to_si(inputs[s]) - o) <= 1e-9 * max(1.0, abs(o)) for o in others)]
    return dict(on=on, right=right, differ=differ, unstated=unstated, placed_all=placed_all, whole=whole,
                from_other=from_other)


def show(q, key, stated, reply, verdict):
    print(f"--- [{key}] {q!r}\n    expected {json.dumps(stated)}\n"
          f"    got {reply.get('capability')} {reply.get('outcome')} {json.dumps(reply.get('inputs'))}"
          + (f"\n    differ {verdict['differ']}" if verdict["differ"] else "")
          + (f"\n    unstated {verdict['unstated']}" if verdict["unstated"] else ""))


# [SECTION] The checks of the set itself


def check_set(model):
    """Every stated symbol an input of its capability, every capability asked three times, a third with other values."""
    procedures = {p["key"]: p for p in model["procedures"]}
    problems = []
    per = {k: 0 for k in procedures}
    for key, q, stated, other in QUESTIONS:
        if key not in procedures:
            problems.append(f"no capability {key}")
            continue
        per[key] += 1
        symbols = {i["symbol"] for i in procedures[key]["inputs"]}
        problems += [f"{key}: {s} is no input ({q[:50]})" for s in stated if s not in symbols]
    problems += [f"{k}: {n} questions" for k, n in per.items() if n < 3]
    texts = [q for _, q, _, _ in QUESTIONS]
    problems += [f"asked twice: {t[:60]}" for t in {t for t in texts if texts.count(t) > 1}]
    with_other = sum(1 for *_, other in QUESTIONS if other)
    if 3 * with_other < len(QUESTIONS):
        problems.append(f"only {with_other} of {len(QUESTIONS)} questions state other values")
    return problems, with_other


def structured(value):
    """A stated value as the structured road takes it: a number with a unit in SI, words and lists as they are."""
    if isinstance(value, str) and re.match(r"\s*-?[0-9]", value):
        return to_si(value)
    return value


def check_expectations(solver, model):
    """Ask each question's stated inputs through the structured road: the outcome each expects."""
    required = {p["key"]: {i["symbol"] for i in p["inputs"] if i["required"]} for p in model["procedures"]}
    requests = [{"key": key, "inputs": {s: structured(v) for s, v in stated.items()}} for key, _, stated, _ in QUESTIONS]
    replies = ask_robust(solver, requests)["replies"]
    bad = 0
    for (key, q, stated, _), r in zip(QUESTIONS, replies):
        want = expected_outcome(stated, required[key])
        if r is None or r.get("outcome") != want:
            bad += 1
            print(f"--- [{key}] {q!r}\n    structured {json.dumps(stated)} -> "
                  f"{r and r.get('outcome')} {r and r.get('message')} (expected {want})")
    print(f"{len(QUESTIONS)} questions: {len(QUESTIONS) - bad} stated sets give the outcome expected, {bad} do not")
    return bad


# [SECTION] Asking


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("solver")
    ap.add_argument("--model", help="civil_model.json (default: beside the solver)")
    ap.add_argument("--save")
    ap.add_argument("--compare")
    ap.add_argument("--show", type=int, default=0, help="print the questions not read whole, up to N")
    ap.add_argument("--check", action="store_true", help="check the expectations through the structured road")
    args = ap.parse_args()
    model_path = args.model or os.path.join(os.path.dirname(os.path.abspath(args.solver)), "civil_model.json")
    with open(model_path, encoding="utf-8") as f:
        model = json.load(f)
    problems, with_other = check_set(model)
    for p in problems:
        print("set:", p)
    if args.check:
        sys.exit(1 if check_expectations(args.solver, model) or problems else 0)
    required = {p["key"]: {i["symbol"] for i in p["inputs"] if i["required"]} for p in model["procedures"]}
    asked = ask_robust(args.solver, [{"ask": q} for _, q, _, _ in QUESTIONS])
    replies = asked["replies"]
    counts = dict(whole=0, solved=0, placed_all=0, right=0, differ=0, unstated=0, from_other=0, solved_bad=0,
                  solved_unstated=0, elsewhere=0)
    whole, record, shown = [], {}, 0
    for (key, q, stated, other), r in zip(QUESTIONS, replies):
        r = r or {}
        v = judge(key, stated, other, r, required[key])
        counts["whole"] += v["whole"]
        counts["solved"] += r.get("outcome") == "SOLVED"
        counts["placed_all"] += v["placed_all"]
        counts["right"] += len(v["right"])
        counts["differ"] += len(v["differ"])
        counts["unstated"] += len(v["unstated"])
        counts["from_other"] += len(v["from_other"])
        counts["elsewhere"] += not v["on"]
        if r.get("outcome") == "SOLVED" and (v["differ"] or v["unstated"]):
            counts["solved_bad"] += 1
            counts["solved_unstated"] += bool(v["unstated"])
        if v["whole"]:
            whole.append(q)
        elif shown < args.show:
            shown += 1
            show(q, key, stated, r, v)
        record[q] = {"outcome": r.get("outcome"), "capability": r.get("capability"), "inputs": r.get("inputs"),
                     "whole": v["whole"], "differ": v["differ"], "unstated": v["unstated"]}
    stated_total = sum(len(s) for _, _, s, _ in QUESTIONS)
    print(f"{len(QUESTIONS)} questions over {len({k for k, *_ in QUESTIONS})} capabilities "
          f"({with_other} with values of other quantities): {counts['whole']} read whole, {counts['solved']} SOLVED, "
          f"{counts['placed_all']} with every stated input placed as stated, {counts['elsewhere']} read as another "
          f"capability or not at all")
    print(f"stated values {stated_total}: {counts['right']} placed as stated, {counts['differ']} placed that differ, "
          f"{counts['unstated']} placed on an input the text states for another quantity or not at all "
          f"({counts['from_other']} of the wrong ones equal a value stated for another quantity)")
    print(f"SOLVED answers using a value not stated for that input: {counts['solved_bad']} "
          f"({counts['solved_unstated']} of them on an input the text does not state)")
    print(f"crashes {asked['crashes']}, slowest reply {asked['slowest']:.3f} s")
    if args.save:
        with open(args.save, "w", encoding="utf-8") as f:
            json.dump({"counts": counts, "whole": whole, "replies": record}, f, indent=0, ensure_ascii=False)
    if args.compare:
        with open(args.compare, encoding="utf-8") as f:
            before = json.load(f)
        before_whole = before["whole"] if isinstance(before, dict) else before
        now, then = set(whole), set(before_whole)
        lost = [q for q in before_whole if q not in now]
        gained = [q for q in whole if q not in then]
        print(f"read whole in {args.compare}: {len(before_whole)}; not read whole now: {len(lost)}; "
              f"read whole now and not there: {len(gained)}")
        for q in lost:
            print(f"    lost: {q!r}")
        for q in gained:
            print(f"    gained: {q!r}")
    sys.exit(1 if counts["solved_bad"] else 0)


if __name__ == "__main__":
    main()
